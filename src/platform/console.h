// The console: messages, the prompt's echo, the progress display and the pause.
#pragma once

#include <string_view>

#include "platform/keyboard.h"

namespace tav {

// Thrown by PauseScreen when the break key (Ctrl-C) answered it; RunLister then ends the
// program as a break at the prompt does.
struct BreakAtPause {};

struct CursorPosition {
  int row = 1;  // 1-based
  int column = 1;
};

// The console is the screen when standard output is a terminal, else standard output.
// Its line end is a carriage return; on redirected output each CR and each LF is
// written as CR LF.
class Console {
 public:
  virtual ~Console() = default;

  virtual void Write(std::string_view text) = 0;
  void WriteLine(std::string_view text) {
    Write(text);
    LineBreak();
  }
  void LineBreak() { Write("\r"); }

  // Erases the character left of the cursor (Backspace at the prompt).
  virtual void EraseLeft() = 0;
  virtual void Bell() = 0;

  virtual CursorPosition GetCursor() = 0;
  // Moves the cursor and makes it invisible (the progress display).
  virtual void MoveCursorHidden(CursorPosition position) = 0;

  // "Press any key to continue . . .", one key, a line end; throws BreakAtPause after
  // the line end when the key was the break key.
  virtual void PauseScreen() = 0;

  // True when the console is the screen, false when standard output is redirected.
  virtual bool IsScreen() const = 0;

  // Sends buffered text on; throws `Failure` when the terminal refuses it. Redirected
  // standard output that refuses it stops nothing: the program reports that at its end.
  virtual void Flush() = 0;
  // The same, for the failure report itself: errors are ignored.
  virtual void FlushQuietly() noexcept = 0;

 protected:
  // The pause of a console whose key comes from `keyboard`.
  void PauseFor(Keyboard& keyboard) {
    Write("Press any key to continue . . .");
    int key = keyboard.WaitKey();
    LineBreak();
    if (key == kKeyBreak) throw BreakAtPause{};
  }
};

}  // namespace tav
