#include "posix/keyboard_choice.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "platform/failure.h"
#include "posix/screen/terminal_keyboard.h"

namespace tav {
namespace {

// No keyboard at all: a pause goes on at once, and a reply cannot be given.
class NoKeys final : public Keyboard {
 public:
  int ReadKey() override { throw Failure("Input past end of file", Operation::kReadKeyboard); }
  void WaitKey() override {}
  void DiscardTyped() override {}
  bool IsRedirected() const override { return true; }
};

}  // namespace

KeyboardChoice::KeyboardChoice(std::unique_ptr<Keyboard> standardInput,
                               bool standardInputIsTerminal, std::function<void()> beforeWait)
    : current_(std::move(standardInput)),
      keysFromTerminal_(standardInputIsTerminal),
      beforeWait_(std::move(beforeWait)) {}

KeyboardChoice::~KeyboardChoice() {
  current_.reset();
  if (terminalFd_ >= 0) close(terminalFd_);
}

void KeyboardChoice::LeaveStandardInput() {
  if (keysFromTerminal_) return;
  keysFromTerminal_ = true;
  chooseAgain_ = true;
}

Keyboard& KeyboardChoice::Current() const {
  if (chooseAgain_) {
    chooseAgain_ = false;
    terminalFd_ = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (terminalFd_ >= 0) {
      current_ = std::make_unique<TerminalKeyboard>(terminalFd_, beforeWait_);
    } else {
      current_ = std::make_unique<NoKeys>();
    }
  }
  return *current_;
}

}  // namespace tav
