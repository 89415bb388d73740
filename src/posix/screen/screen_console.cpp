#include "posix/screen/screen_console.h"

#include <cstring>

namespace tav {

// A message shows when its line is complete, even if the program then blocks (opening a
// printer, say); messages are few, so that costs little. Text within a line waits for
// the next wait, line end or progress move.
void ScreenConsole::Write(std::string_view text) {
  terminal_.Put(text);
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
