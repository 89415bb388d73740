/*
 * Forwards text and cursor moves to the terminal, giving it a chance to flush after each.
 */
#include "platform/screen_console.h"

namespace tav {

void ScreenConsole::Write(std::string_view text) {
  terminal_.Put(text);
  terminal_.FlushIfDue();
}

void ScreenConsole::MoveCursorHidden(CursorPosition position) {
  terminal_.MoveCursorHidden(position);
  terminal_.FlushIfDue();
}

void ScreenConsole::PauseScreen() {
  Write("Press any key to continue . . .");
  // The key is discarded, so Ctrl-C also just continues.
  keyboard_.WaitKey();
  LineBreak();
}

}  // namespace tav
