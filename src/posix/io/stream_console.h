// The console when standard output is redirected: text to standard output, each CR and
// each LF written as CR LF. A stream that refuses the text (closed, a full disk) does not
// stop the run: the listing matters more than its messages. The text is dropped from then
// on and the error kept, for the program to say so at its end; a reader that has gone
// (EPIPE) ends the run as SIGPIPE ends a filter.
#pragma once

#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"

namespace tav {

class StreamConsole final : public Console {
 public:
  // `fd` is standard output; `keyboard` answers the pause.
  StreamConsole(int fd, Keyboard& keyboard) : fd_(fd), keyboard_(keyboard) {}
  ~StreamConsole() override { FlushQuietly(); }

  void Write(std::string_view text) override;
  void EraseLeft() override { Write("\b \b"); }
  // A bell would only be a stray byte in a file.
  void Bell() override {}
  CursorPosition GetCursor() override { return {}; }
  void MoveCursorHidden(CursorPosition) override {}
  void PauseScreen() override { PauseFor(keyboard_); }
  bool IsScreen() const override { return false; }
  void Flush() override;
  void FlushQuietly() noexcept override;
  // The errno of the first write refused, or 0.
  int WriteError() const { return error_; }

 private:
  int fd_;
  Keyboard& keyboard_;
  std::string buffer_;
  int error_ = 0;  // the stream refused a write: nothing more goes there
};

}  // namespace tav
