/*
 * Turns the bytes of a redirected standard input into keys. ReadKey and WaitKey both draw on
 * ReadByte, which serves unread_ first, and otherwise flushes the console, acts on signals and
 * reads one byte from the descriptor.
 */
#include "posix/io/stream_keyboard.h"

#include <errno.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/failure.h"
#include "posix/io/character_key.h"
#include "posix/io/fd_writer.h"
#include "posix/io/run_signals.h"

namespace tav {

StreamKeyboard::StreamKeyboard(int fd, bool (*localeIsUtf8)()) : StreamKeyboard(fd, false) {
  utf8_ = -1;
  localeIsUtf8_ = localeIsUtf8;
}

StreamKeyboard::StreamKeyboard(int fd, bool utf8) : fd_(fd), utf8_(utf8 ? 1 : 0) {
  struct stat info;
  mayWait_ = fstat(fd, &info) != 0 || MayWait(info);
}

int StreamKeyboard::ReadByte() {
  if (!unread_.empty()) {
    const unsigned char byte = static_cast<unsigned char>(unread_.front());
    unread_.erase(0, 1);
    return byte;
  }
  if (console_ != nullptr) console_->Flush();
  for (;;) {
    ActOnSignals();
    if (mayWait_) {
      struct pollfd ready {
        fd_, POLLIN, 0
      };
      if (poll(&ready, 1, 0) == 0) WaitShowing(fd_, POLLIN);
    }
    unsigned char byte;
    ssize_t n = read(fd_, &byte, 1);
    if (n == 1) {
      // The CR is returned at once and the LF dropped by the next read: CR LF A gives CR, then A.
      bool skip = afterCarriageReturn_ && byte == '\n';
      afterCarriageReturn_ = byte == '\r';
      if (skip) continue;
      return byte;
    }
    if (n == 0) return -1;
    if (errno != EINTR) throw Failure("Device I/O error", Operation::kReadKeyboard);
    ActOnSignals();
  }
}

int StreamKeyboard::CharacterKey(unsigned char lead) {
  std::string unread;
  const int key = CharacterKeyOf(
      lead, [this] { return ReadByte(); }, unread);
  // Put in front, since these bytes came before those still in unread_.
  unread_.insert(0, unread);
  return key;
}

int StreamKeyboard::ReadKey() {
  int byte = ReadByte();
  if (byte < 0) throw Failure("Input past end of file", Operation::kReadKeyboard);
  if (byte >= 0x80 && utf8_ < 0) utf8_ = localeIsUtf8_() ? 1 : 0;
  if (byte >= 0x80 && utf8_ == 1) {
    // With 0 the lead byte becomes a key by itself, and the bytes kept in unread_ follow as later
    // ones.
    if (int key = CharacterKey(static_cast<unsigned char>(byte))) return key;
  }
  return KeyOfByte(static_cast<unsigned char>(byte));
}

// The end of the input counts as a key here, so that a pause ends instead of failing.
int StreamKeyboard::WaitKey() {
  int byte = ReadByte();
  return byte < 0 ? kKeyOther : KeyOfByte(static_cast<unsigned char>(byte));
}

}  // namespace tav
