/*
 * Turns single bytes of redirected input into keys; ReadKey and WaitKey share ReadByte and differ
 * only at the end of input.
 */
#include "posix/io/stream_keyboard.h"

#include <errno.h>
#include <unistd.h>

#include "platform/failure.h"
#include "posix/io/run_signals.h"

namespace tav {

int StreamKeyboard::ReadByte() {
  if (console_ != nullptr) console_->Flush();
  for (;;) {
    ActOnSignals();
    unsigned char byte;
    ssize_t n = read(fd_, &byte, 1);
    if (n == 1) {
      // The CR is returned without waiting for an LF, which is dropped at the next read: CR LF LF
      // gives CR, then one LF.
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

int StreamKeyboard::ReadKey() {
  int byte = ReadByte();
  if (byte < 0) throw Failure("Input past end of file", Operation::kReadKeyboard);
  return KeyOfByte(static_cast<unsigned char>(byte));
}

int StreamKeyboard::WaitKey() {
  int byte = ReadByte();
  // A pause can go on without a key, so the end of input is no failure here.
  return byte < 0 ? kKeyOther : KeyOfByte(static_cast<unsigned char>(byte));
}

}  // namespace tav
