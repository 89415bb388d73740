#include "posix/screen/terminal_keyboard.h"

#include <errno.h>
#include <termios.h>
#include <unistd.h>

#include <utility>

#include "platform/failure.h"
#include "posix/io/character_key.h"
#include "posix/io/run_signals.h"
#include "posix/screen/locale_encoding.h"

namespace tav {
namespace {

constexpr unsigned char kCtrlZ = 26;
constexpr unsigned char kEscape = 27;
// The bytes of one escape sequence arrive together; a lone Escape key has none after it.
constexpr int kSequenceGapMs = 30;

// The parameters of a cursor-position answer: digits ; digits.
bool IsCursorAnswer(const std::string& parameters) {
  std::size_t semicolon = parameters.find(';');
  if (semicolon == 0 || semicolon == std::string::npos || semicolon + 1 == parameters.size()) {
    return false;
  }
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (i != semicolon && (parameters[i] < '0' || parameters[i] > '9')) return false;
  }
  return true;
}

}  // namespace

TerminalKeyboard::TerminalKeyboard(int fd, Terminal& terminal, std::function<void()> beforeWait)
    : fd_(fd), terminal_(terminal), beforeWait_(std::move(beforeWait)), utf8_(LocaleIsUtf8()) {
  terminal_.TakeKeyMode(fd_);
}

bool TerminalKeyboard::Fill(int timeoutMs) {
  if (std::string ahead = terminal_.TakeTypedAhead(); !ahead.empty()) {
    buffer_.erase(0, position_);
    position_ = 0;
    buffer_ += ahead;
    return true;
  }
  for (;;) {
    int n = WaitReadable(fd_, timeoutMs);
    if (n == 0) return false;
    if (n < 0) {
      if (errno != EINTR) throw Failure("Device I/O error", Operation::kReadKeyboard);
      // A signal came while waiting: a stop or an end is acted on, a new terminal size
      // drawn for.
      ActOnSignals();
      if (beforeWait_) beforeWait_();
      continue;
    }
    char bytes[64];
    ssize_t got = read(fd_, bytes, sizeof bytes);
    if (got > 0) {
      buffer_.erase(0, position_);
      position_ = 0;
      buffer_.append(bytes, static_cast<std::size_t>(got));
      return true;
    }
    if (got == 0) throw Failure("Input past end of file", Operation::kReadKeyboard);
    if (errno != EINTR && errno != EAGAIN) {
      throw Failure("Device I/O error", Operation::kReadKeyboard);
    }
  }
}

unsigned char TerminalKeyboard::NextByte() {
  while (position_ >= buffer_.size()) Fill(-1);
  return static_cast<unsigned char>(buffer_[position_++]);
}

int TerminalKeyboard::ByteWithin(int ms) {
  if (position_ >= buffer_.size() && !Fill(ms)) return -1;
  return static_cast<unsigned char>(buffer_[position_++]);
}

int TerminalKeyboard::NextKey() {
  for (;;) {
    unsigned char byte = NextByte();
    // The signal keys are off: Ctrl-Z comes as a byte and stops the program as SIGTSTP
    // would; once continued, the wait goes on.
    if (byte == kCtrlZ && StopForJobControl()) continue;
    if (byte >= 0x80 && utf8_) {
      if (int key = CharacterKey(byte)) return key;
    }
    if (byte != kEscape) return KeyOfByte(byte);
    // An escape sequence (arrow, function key, Alt with a key) is one key.
    int next = ByteWithin(kSequenceGapMs);
    if (next == '[') {
      std::string parameters;
      int b = ByteWithin(kSequenceGapMs);
      for (; b >= 0 && !(b >= 0x40 && b <= 0x7E); b = ByteWithin(kSequenceGapMs)) {
        parameters += static_cast<char>(b);
      }
      // The terminal's late answer to the question for its cursor is no key.
      if (b == 'R' && terminal_.CursorAnswerDue() && IsCursorAnswer(parameters)) {
        terminal_.CursorAnswerCame();
        continue;
      }
    } else if (next == 'O') {
      ByteWithin(kSequenceGapMs);
    }
    return kKeyOther;
  }
}

int TerminalKeyboard::CharacterKey(unsigned char lead) {
  // The bytes of one character arrive together.
  std::string unread;
  const int key = CharacterKeyOf(
      lead, [this] { return ByteWithin(kSequenceGapMs); }, unread);
  buffer_.insert(position_, unread);
  return key;
}

int TerminalKeyboard::ReadKey() {
  if (beforeWait_) beforeWait_();
  return NextKey();
}

int TerminalKeyboard::WaitKey() {
  if (beforeWait_) beforeWait_();
  return NextKey();
}

void TerminalKeyboard::DiscardTyped() {
  tcflush(fd_, TCIFLUSH);
  buffer_.clear();
  position_ = 0;
  terminal_.TakeTypedAhead();
}

}  // namespace tav
