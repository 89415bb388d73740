// The console when standard output is a terminal: the same screen, with the same
// cursor, as the listing on "SCRN:".
#pragma once

#include "platform/console.h"
#include "platform/keyboard.h"
#include "posix/screen/terminal.h"

namespace tav {

class ScreenConsole final : public Console {
 public:
  // `keyboard` answers the pause.
  ScreenConsole(Terminal& terminal, Keyboard& keyboard)
      : terminal_(terminal), keyboard_(keyboard) {}
  ~ScreenConsole() override { FlushQuietly(); }

  void Write(std::string_view text) override;
  void EraseLeft() override { terminal_.EraseLeft(); }
  void Bell() override { terminal_.Put("\a"); }
  CursorPosition GetCursor() override { return terminal_.Cursor(); }
  // The progress display: every count goes into the screen, the terminal sees the
  // latest one every 50 ms and at the next wait or the end.
  void MoveCursorHidden(CursorPosition position) override;
  void PauseScreen() override { PauseFor(keyboard_); }
  bool IsScreen() const override { return true; }
  void Flush() override { terminal_.Flush(); }
  void FlushQuietly() noexcept override { terminal_.FlushQuietly(); }

 private:
  Terminal& terminal_;
  Keyboard& keyboard_;
};

}  // namespace tav
