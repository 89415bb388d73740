// The keyboard when standard input is redirected: bytes, one read at a time, so that
// nothing beyond the reply is taken from the input. In a UTF-8 locale a reply's UTF-8
// character is one key, as on a UTF-8 terminal. A pipe that gives nothing is awaited with
// the terminal's keys watched (WaitShowing).
#pragma once

#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"

namespace tav {

class StreamKeyboard final : public Keyboard {
 public:
  // `utf8`: the locale's characters are UTF-8.
  StreamKeyboard(int fd, bool utf8);
  // The locale is asked (`localeIsUtf8`) at the first byte of 128 or more, not before:
  // loading it costs a listing's start more than the rest of the start together.
  StreamKeyboard(int fd, bool (*localeIsUtf8)());
  // The console is flushed before every read, so that a prompt shows before its answer.
  void SetConsole(Console* console) { console_ = console; }

  int ReadKey() override;
  int WaitKey() override;
  void DiscardTyped() override {}
  bool IsRedirected() const override { return true; }

 private:
  int ReadByte();  // -1 at the end of the input
  // The character key of the UTF-8 sequence `lead` begins, or 0 (its bytes kept unread).
  int CharacterKey(unsigned char lead);

  int fd_;
  int utf8_;                          // 1 UTF-8, 0 not, -1 not asked yet
  bool (*localeIsUtf8_)() = nullptr;  // asks when utf8_ is -1
  bool mayWait_;                      // a pipe, FIFO or device: a read may wait for long
  std::string unread_;                // bytes read past a key that made no character
  Console* console_ = nullptr;
  bool afterCarriageReturn_ = false;  // the LF of a CR LF pair belongs to the line end
};

}  // namespace tav
