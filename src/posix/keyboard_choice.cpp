/*
 * Forwards key requests to one current keyboard and replaces it at most once. LeaveStandardInput
 * only marks the change; Current carries it out at the next request, with the terminal's keyboard
 * or, lacking a terminal, NoKeys.
 */
#include "posix/keyboard_choice.h"

#include <utility>

#include "platform/failure.h"
#include "posix/screen/terminal_keyboard.h"

namespace tav {
namespace {

// No keyboard at all: a pause goes on at once, and a reply cannot be given.
class NoKeys final : public Keyboard {
 public:
  int ReadKey() override { throw Failure("Input past end of file", Operation::kReadKeyboard); }
  int WaitKey() override { return kKeyOther; }
  void DiscardTyped() override {}
  bool IsRedirected() const override { return true; }
};

}  // namespace

KeyboardChoice::KeyboardChoice(std::unique_ptr<Keyboard> standardInput,
                               bool standardInputIsTerminal, Terminal& terminal,
                               std::function<void()> beforeWait)
    : current_(std::move(standardInput)),
      keysFromTerminal_(standardInputIsTerminal),
      terminal_(terminal),
      beforeWait_(std::move(beforeWait)) {}

KeyboardChoice::~KeyboardChoice() = default;

void KeyboardChoice::LeaveStandardInput() {
  // Also true after an earlier call, so a second listing of standard input does not choose again.
  if (keysFromTerminal_) return;
  keysFromTerminal_ = true;
  chooseAgain_ = true;
}

Keyboard& KeyboardChoice::Current() const {
  if (chooseAgain_) {
    chooseAgain_ = false;
    if (terminal_.KeyFd() >= 0) {
      // The assignment destroys the previous keyboard, so a reference from an earlier Current must
      // not be kept.
      current_ = std::make_unique<TerminalKeyboard>(terminal_.KeyFd(), terminal_, beforeWait_);
    } else {
      current_ = std::make_unique<NoKeys>();
    }
  }
  return *current_;
}

}  // namespace tav
