/*
 * Gathers text in buffer_ and writes it once 16 KiB are reached or at a flush; the first error
 * stays in error_ and ends all output.
 */
#include "posix/io/stream_console.h"

#include <errno.h>

#include "posix/io/fd_writer.h"
#include "posix/io/run_signals.h"

namespace tav {

constexpr std::size_t kFlushSize = 16 * 1024;

void StreamConsole::Write(std::string_view text) {
  if (error_ != 0) return;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      buffer_ += "\r\n";
    } else {
      buffer_ += c;
    }
  }
  if (buffer_.size() >= kFlushSize) Flush();
}

void StreamConsole::Flush() {
  FlushQuietly();
  if (error_ == EPIPE) EndAsReaderGone();
  if (error_ == EINTR) ActOnSignals();  // an end signal broke a write that blocked
}

void StreamConsole::FlushQuietly() noexcept {
  if (error_ == 0) {
    error_ = WriteAll(fd_, buffer_.data(), buffer_.size());
    if (error_ == EPIPE) NoteReaderGone();
  }
  // Emptied after a failure too, so that refused text is not tried again.
  buffer_.clear();
}

}  // namespace tav
