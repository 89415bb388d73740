/*
 * Gathers listing text in a string and writes it to the controlling terminal, so redirecting
 * standard output does not divert it. Bytes go out at a line end once enough are held, on Flush or
 * Close, and at destruction.
 */
#include "platform/screen_channel.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/failure.h"
#include "platform/fd_writer.h"

namespace tav {
namespace {

// Plain text on the terminal, until the screen model draws it.
class PlainScreen final : public OutputChannel {
 public:
  explicit PlainScreen(int fd) : fd_(fd) {}
  ~PlainScreen() override {
    WriteAll(fd_, buffer_.data(), buffer_.size());
    close(fd_);
  }
  void Write(std::string_view text) override { buffer_.append(text); }
  void EndLine() override {
    buffer_ += "\r\n";
    // Tested only at line ends: 4096 bytes still wait, 4097 go out.
    if (buffer_.size() > 4096) Flush();
  }
  void Flush() override {
    int error = WriteAll(fd_, buffer_.data(), buffer_.size());
    // Cleared before the throw, so the destructor does not send the same bytes again.
    buffer_.clear();
    if (error != 0) throw Failure("Device I/O error", Operation::kWriteScreen);
  }
  void Close() override { Flush(); }

 private:
  int fd_;
  std::string buffer_;
};

}  // namespace

std::unique_ptr<OutputChannel> OpenScreenChannel() {
  int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw Failure("Device unavailable", Operation::kOpenScreen);
  return std::make_unique<PlainScreen>(fd);
}

}  // namespace tav
