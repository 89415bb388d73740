// The keyboard when standard input is a terminal: keys one by one, unechoed; on a UTF-8
// terminal a character's UTF-8 sequence is one key. Ctrl-Z stops the program (job
// control); a cursor answer that came too late is dropped.
#pragma once

#include <functional>
#include <string>

#include "platform/keyboard.h"
#include "posix/screen/terminal.h"

namespace tav {

class TerminalKeyboard final : public Keyboard {
 public:
  // `fd` is a terminal (standard input) whose modes `terminal` takes and puts back;
  // `beforeWait` runs before every wait for a key, so that everything written shows first.
  TerminalKeyboard(int fd, Terminal& terminal, std::function<void()> beforeWait);

  int ReadKey() override;
  int WaitKey() override;
  void DiscardTyped() override;
  bool IsRedirected() const override { return false; }

 private:
  int NextKey();
  // The character key of the UTF-8 sequence that `lead` begins, its other bytes read; 0
  // (its bytes left unread) when they make no valid sequence.
  int CharacterKey(unsigned char lead);
  unsigned char NextByte();
  // The next byte if one comes within `ms` milliseconds, else -1.
  int ByteWithin(int ms);
  bool Fill(int timeoutMs);  // reads what is there; false when nothing came in time

  int fd_;
  Terminal& terminal_;
  std::function<void()> beforeWait_;
  std::string buffer_;
  std::size_t position_ = 0;
  bool utf8_;  // the terminal's keys are UTF-8: a sequence is one key
};

}  // namespace tav
