#include "posix/printer/printer_file.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "platform/failure.h"
#include "posix/io/fd_writer.h"
#include "posix/io/os_error.h"
#include "posix/printer/printer_channel.h"

namespace tav {
namespace {

class PrinterFile final : public PrinterChannel {
 public:
  explicit PrinterFile(int fd) : fd_(fd) {}
  ~PrinterFile() override {
    if (fd_ < 0) return;
    // A failure stop: what was listed before it still reaches the printer.
    std::string_view block = TakeBlock();
    WriteAll(fd_, block.data(), block.size());
    close(fd_);
  }

  void Close() override {
    Flush();
    int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 && errno != EINTR) {
      throw Failure(WriteFailureMessage(errno), Operation::kClosePrinter);
    }
  }

 private:
  void Deliver(std::string_view block) override {
    if (int error = WriteAll(fd_, block.data(), block.size())) {
      throw Failure(WriteFailureMessage(error), Operation::kWritePrinter);
    }
  }

  int fd_;
};

}  // namespace

int OpenPrinterPath(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    int error = errno;
    // Creating a file fails with ENOENT only when a directory of its path is missing.
    throw Failure(error == ENOENT ? "Path not found" : OpenFailureMessage(error),
                  Operation::kOpenPrinter);
  }
  return fd;
}

std::unique_ptr<OutputChannel> PrinterFileOn(int fd) {
  return std::make_unique<PrinterFile>(fd);
}

std::unique_ptr<OutputChannel> OpenPrinterFile(const std::string& path) {
  return PrinterFileOn(OpenPrinterPath(path));
}

}  // namespace tav
