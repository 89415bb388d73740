// Where keys come from: standard input, until a file being listed is standard input.
#pragma once

#include <functional>
#include <memory>

#include "platform/keyboard.h"

namespace tav {

class Terminal;

// The keyboard of a run. Keys come from `standardInput` until LeaveStandardInput: from then
// on, since reading keys there would eat the listing's own lines, they come from the
// terminal (/dev/tty) when the process has one; without one there are no keys and a wait
// for one key returns at once.
class KeyboardChoice final : public Keyboard {
 public:
  // `standardInputIsTerminal`: `standardInput` reads a terminal, so nothing needs to
  // change; `terminal` gives the keys after that; `beforeWait` runs before every wait for
  // a key on it.
  KeyboardChoice(std::unique_ptr<Keyboard> standardInput, bool standardInputIsTerminal,
                 Terminal& terminal, std::function<void()> beforeWait);
  ~KeyboardChoice() override;

  // Standard input is being listed; the next keys come from elsewhere.
  void LeaveStandardInput();

  int ReadKey() override { return Current().ReadKey(); }
  int WaitKey() override { return Current().WaitKey(); }
  void DiscardTyped() override { Current().DiscardTyped(); }
  bool IsRedirected() const override { return Current().IsRedirected(); }

 private:
  // The terminal is opened when a key is first wanted, not when the listing starts: a
  // printer listing never touches it.
  Keyboard& Current() const;

  mutable std::unique_ptr<Keyboard> current_;
  bool keysFromTerminal_;  // standard input is a terminal, or has been left
  mutable bool chooseAgain_ = false;
  Terminal& terminal_;
  std::function<void()> beforeWait_;
};

}  // namespace tav
