#include "posix/screen/screen_console.h"

#include <cstring>

#include "text/utf8_text.h"

namespace tav {

// A message shows when its line is complete, even if the program then blocks (opening a
// printer, say); messages are few, so that costs little. Text within a line waits for
// the next wait, line end or progress move.
//
// Console text is the program's own, ASCII, and names typed by the user: a text that is
// UTF-8 (a file name, say) is shown as characters, any other as bytes.
void ScreenConsole::Write(std::string_view text) {
  if (IsUtf8Text(text)) {
    terminal_.PutUtf8(text);
  } else {
    terminal_.Put(text);
  }
  if (std::memchr(text.data(), '\r', text.size()) != nullptr ||
      std::memchr(text.data(), '\n', text.size()) != nullptr) {
    terminal_.Flush();
  }
}

// The first count shows at once, the later ones at most every 50 ms.
void ScreenConsole::MoveCursorHidden(CursorPosition position) {
  bool first = terminal_.CursorVisible();
  terminal_.MoveCursorHidden(position);
  if (first) {
    terminal_.Flush();
  } else {
    terminal_.FlushIfDue();
  }
}

}  // namespace tav
