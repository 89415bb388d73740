/*
 * Collects console text and writes it out at 16 KiB or on a flush. The first failed write sets
 * `broken_` for good: after it Flush throws without writing, while FlushQuietly just drops the
 * text.
 */
#include "posix/io/stream_console.h"

#include "platform/failure.h"
#include "posix/io/fd_writer.h"

namespace tav {

constexpr std::size_t kFlushSize = 16 * 1024;

void StreamConsole::Write(std::string_view text) {
  for (char c : text) {
    // A CR LF in `text` therefore comes out as two line ends.
    if (c == '\r' || c == '\n') {
      buffer_ += "\r\n";
    } else {
      buffer_ += c;
    }
  }
  if (buffer_.size() >= kFlushSize) Flush();
}

void StreamConsole::Flush() {
  if (broken_) {
    buffer_.clear();
    throw Failure("Device I/O error", Operation::kWriteConsole);
  }
  int error = WriteAll(fd_, buffer_.data(), buffer_.size());
  buffer_.clear();
  if (error != 0) {
    broken_ = true;
    throw Failure("Device I/O error", Operation::kWriteConsole);
  }
}

void StreamConsole::FlushQuietly() noexcept {
  if (!broken_ && WriteAll(fd_, buffer_.data(), buffer_.size()) != 0) broken_ = true;
  buffer_.clear();
}

}  // namespace tav
