// The user's terminal, /dev/tty: the one owner of its modes and its output, and of the
// DOS screen model drawn on it. The console and the listing on "SCRN:" both write here.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "posix/screen/plain_renderer.h"
#include "posix/screen/screen_model.h"
#include "posix/screen/screen_renderer.h"
#include "posix/screen/terminal_capabilities.h"

namespace tav {

class Terminal {
 public:
  // The terminal of this run, opened (modes set, cursor asked for) on the first call;
  // nullptr when the process has no terminal.
  static Terminal* Shared();
  static Terminal* IfOpen();
  // Draws what is left, ends the last row, and puts back scroll region and cursor
  // visibility. The modes are put back by RestoreTerminalModes.
  static void CloseShared() noexcept;

  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void Put(std::string_view bytes);
  void EraseLeft();
  void MoveCursorHidden(CursorPosition position);
  CursorPosition Cursor() const { return model_.Cursor(); }
  bool CursorVisible() const { return model_.CursorVisible(); }

  // Draws the model's changes and writes them; throws Failure("Device I/O error").
  void Flush();
  void FlushQuietly() noexcept;
  // Flushes when the last flush is 50 ms old, so a fast stream of changes (the progress
  // display) costs the terminal twenty pictures a second at most.
  void FlushIfDue();

 private:
  explicit Terminal(int fd);
  CursorPosition AskCursor();
  bool Resized();  // takes a new size of the terminal, if it has one
  void Draw();
  void Write();  // out_ to the terminal; sets broken_ on failure

  int fd_;
  bool utf8_;
  TerminalCapabilities caps_;
  ScreenModel model_;
  std::unique_ptr<ScreenRenderer> renderer_;  // null on a plain terminal
  std::unique_ptr<PlainRenderer> plain_;
  std::string out_;
  std::chrono::steady_clock::time_point lastFlush_;
  bool broken_ = false;
};

// Puts the terminal on `fd` in the modes of this run: non-canonical, no echo, signal and
// other special keys off. The first mode of each terminal device is kept, and SIGTERM and
// SIGHUP restore it (and the screen) before they end the program.
void EnterKeyMode(int fd);
// Puts back every terminal's modes and the two signals' handlers.
void RestoreTerminalModes() noexcept;
// Keys that arrived while the terminal was being asked for its cursor; the keyboard
// takes them first.
std::string& TypedAhead();

}  // namespace tav
