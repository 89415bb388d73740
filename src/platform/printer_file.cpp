#include "platform/printer_file.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "platform/failure.h"
#include "platform/fd_writer.h"
#include "platform/os_error.h"
#include "platform/printer_bytes.h"

namespace tav {
namespace {

class PrinterFile final : public OutputChannel {
 public:
  explicit PrinterFile(int fd) : fd_(fd) {}
  ~PrinterFile() override {
    if (fd_ < 0) return;
    // A failure stop: what was listed before it still reaches the printer.
    WriteAll(fd_, bytes_.Data(), bytes_.Size());
    close(fd_);
  }

  void Write(std::string_view text) override {
    bytes_.Append(text);
    if (bytes_.Full()) [[unlikely]]
      WriteBlock();
  }
  void EndLine() override {
    bytes_.Append("\r\n");
    if (bytes_.Full()) [[unlikely]]
      WriteBlock();
  }
  void Flush() override { WriteBlock(); }
  void Close() override {
    WriteBlock();
    int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 && errno != EINTR) {
      throw Failure(WriteFailureMessage(errno), Operation::kClosePrinter);
    }
  }

 private:
  // Once per block, so out of line: the per-line writes stay small.
  [[gnu::noinline]] void WriteBlock() {
    int error = WriteAll(fd_, bytes_.Data(), bytes_.Size());
    bytes_.Clear();
    if (error != 0) throw Failure(WriteFailureMessage(error), Operation::kWritePrinter);
  }

  int fd_;
  PrinterBytes bytes_;
};

}  // namespace

std::unique_ptr<OutputChannel> OpenPrinterFile(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    int error = errno;
    // Creating a file fails with ENOENT only when a directory of its path is missing.
    throw Failure(error == ENOENT ? "Path not found" : OpenFailureMessage(error),
                  Operation::kOpenPrinter);
  }
  return std::make_unique<PrinterFile>(fd);
}

}  // namespace tav
