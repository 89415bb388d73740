// The keyboard when standard input is redirected: bytes, one read at a time, so that
// nothing beyond the reply is taken from the input.
#pragma once

#include "platform/console.h"
#include "platform/keyboard.h"

namespace tav {

class StreamKeyboard final : public Keyboard {
 public:
  explicit StreamKeyboard(int fd) : fd_(fd) {}
  // The console is flushed before every read, so that a prompt shows before its answer.
  void SetConsole(Console* console) { console_ = console; }

  int ReadKey() override;
  int WaitKey() override;
  void DiscardTyped() override {}
  bool IsRedirected() const override { return true; }

 private:
  int ReadByte();  // -1 at the end of the input

  int fd_;
  Console* console_ = nullptr;
  bool afterCarriageReturn_ = false;  // the LF of a CR LF pair belongs to the line end
};

}  // namespace tav
