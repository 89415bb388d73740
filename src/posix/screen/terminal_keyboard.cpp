#include "posix/screen/terminal_keyboard.h"

#include <errno.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <utility>

#include "platform/failure.h"
#include "posix/screen/terminal.h"

namespace tav {
namespace {

constexpr unsigned char kEscape = 27;
// The bytes of one escape sequence arrive together; a lone Escape key has none after it.
constexpr int kSequenceGapMs = 30;

}  // namespace

TerminalKeyboard::TerminalKeyboard(int fd, std::function<void()> beforeWait)
    : fd_(fd), beforeWait_(std::move(beforeWait)) {
  EnterKeyMode(fd_);
}

bool TerminalKeyboard::Fill(int timeoutMs) {
  std::string& ahead = TypedAhead();
  if (!ahead.empty()) {
    buffer_.erase(0, position_);
    position_ = 0;
    buffer_ += ahead;
    ahead.clear();
    return true;
  }
  for (;;) {
    struct pollfd ready {};
    ready.fd = fd_;
    ready.events = POLLIN;
    int n = poll(&ready, 1, timeoutMs);
    if (n == 0) return false;
    if (n < 0) {
      if (errno != EINTR) throw Failure("Device I/O error", Operation::kReadKeyboard);
      // A signal (a new terminal size) came while waiting: the picture is drawn anew.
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
  unsigned char byte = NextByte();
  if (byte != kEscape) return KeyOfByte(byte);
  // An escape sequence (arrow, function key, Alt with a key) is one key.
  int next = ByteWithin(kSequenceGapMs);
  if (next == '[') {
    for (int b = ByteWithin(kSequenceGapMs); b >= 0 && !(b >= 0x40 && b <= 0x7E);
         b = ByteWithin(kSequenceGapMs)) {
    }
  } else if (next == 'O') {
    ByteWithin(kSequenceGapMs);
  }
  return kKeyOther;
}

int TerminalKeyboard::ReadKey() {
  if (beforeWait_) beforeWait_();
  return NextKey();
}

void TerminalKeyboard::WaitKey() {
  if (beforeWait_) beforeWait_();
  NextKey();
}

void TerminalKeyboard::DiscardTyped() {
  tcflush(fd_, TCIFLUSH);
  buffer_.clear();
  position_ = 0;
  TypedAhead().clear();
}

}  // namespace tav
