#include "posix/io/stream_keyboard.h"

#include <errno.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/failure.h"
#include "posix/io/run_signals.h"
#include "text/utf8_text.h"

namespace tav {

StreamKeyboard::StreamKeyboard(int fd, bool utf8) : fd_(fd), utf8_(utf8) {
  struct stat info;
  mayWait_ = fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISBLK(info.st_mode));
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
  const std::size_t length = Utf8SequenceLength(lead);
  if (length < 2) return 0;
  std::string bytes(1, static_cast<char>(lead));
  while (bytes.size() < length) {
    int next = ReadByte();
    if (next < 0) break;
    bytes += static_cast<char>(next);
    if ((next & 0xC0) != 0x80) break;
  }
  const Utf8Char character = DecodeUtf8(bytes, 0);
  if (character.Valid() && character.length == bytes.size()) {
    return KeyOfCharacter(character.codePoint);
  }
  unread_.insert(0, bytes, 1);
  return 0;
}

int StreamKeyboard::ReadKey() {
  int byte = ReadByte();
  if (byte < 0) throw Failure("Input past end of file", Operation::kReadKeyboard);
  if (byte >= 0x80 && utf8_) {
    if (int key = CharacterKey(static_cast<unsigned char>(byte))) return key;
  }
  return KeyOfByte(static_cast<unsigned char>(byte));
}

int StreamKeyboard::WaitKey() {
  int byte = ReadByte();
  return byte < 0 ? kKeyOther : KeyOfByte(static_cast<unsigned char>(byte));
}

}  // namespace tav
