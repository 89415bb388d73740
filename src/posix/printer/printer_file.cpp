#include "posix/printer/printer_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/failure.h"
#include "posix/io/fd_writer.h"
#include "posix/io/os_error.h"
#include "posix/io/pipe_tuning.h"
#include "posix/io/run_signals.h"
#include "posix/io/standard_streams.h"
#include "posix/printer/print_text.h"
#include "posix/printer/printer_channel.h"

namespace tav {
namespace {

constexpr int kReaderLookMs = 100;

class PrinterFile final : public PrinterChannel {
 public:
  // `owned`: the channel closes the descriptor (standard output itself stays open);
  // `standardOutput`: it writes to standard output, itself or its pipe opened anew;
  // `text`: it writes the text a text print job sends, not the listing's bytes.
  PrinterFile(int fd, bool owned, bool standardOutput, bool text)
      : PrinterChannel(TunePipeForWriting(fd, kBlockSize)),
        fd_(fd),
        owned_(owned),
        standardOutput_(standardOutput),
        text_(text),
        waits_(WriteWaitsOf(fd)) {}
  ~PrinterFile() override {
    if (fd_ < 0) return;
    // A failure stop: what was listed before it still reaches the printer. Not after
    // SIGTERM or SIGHUP, nor past a break key: the printer may be what blocked, and the
    // run is to end now.
    std::string_view block = TakeBlock();
    if (EndSignalPending() == 0 && !BreakKeyCame()) {
      if (text_) {
        std::string rest;
        conversion_.Convert(block, converted_);
        conversion_.Finish(rest);
        converted_ += rest;
        block = converted_;
      }
      WriteAllWatching(fd_, block.data(), block.size(), waits_, true);
    }
    if (owned_) close(fd_);
  }

  void SetTextEncoding(TextEncoding encoding) override {
    encoding_ = encoding;
    conversion_.SetEncoding(encoding);
  }

  // A single-byte file's UTF-8 name shown as written: in the text, what came before it goes
  // out converted, the name as UTF-8.
  void WriteUtf8Name(std::string_view name) override {
    if (!text_ || encoding_ == TextEncoding::kUtf8) {
      Write(name);
      return;
    }
    DeliverBuffered();
    conversion_.SetEncoding(TextEncoding::kUtf8);
    conversion_.Convert(name, converted_);
    conversion_.SetEncoding(encoding_);
    WriteOut(converted_);
  }

  void Close() override {
    Flush();
    if (text_) {
      conversion_.Finish(converted_);
      WriteOut(converted_);
    }
    int fd = fd_;
    fd_ = -1;
    if (owned_ && close(fd) != 0 && errno != EINTR) {
      throw Failure(WriteFailureMessage(errno), Operation::kClosePrinter);
    }
  }

 private:
  void Deliver(std::string_view block) override {
    if (!text_) {
      WriteOut(block);
      return;
    }
    conversion_.Convert(block, converted_);
    WriteOut(converted_);
  }

  void WriteOut(std::string_view block) {
    if (block.empty()) return;
    // A printer that takes nothing (a FIFO nobody reads, a stalled device) is awaited with
    // the terminal's keys watched.
    if (int error = WriteAllWatching(fd_, block.data(), block.size(), waits_)) {
      if (error == EINTR) ActOnSignals();  // ends the run by the signal
      // Standard output's reader is done (`| head`): end as a filter does, quietly.
      if (error == EPIPE && standardOutput_) EndAsReaderGone();
      throw Failure(WriteFailureMessage(error), Operation::kWritePrinter);
    }
  }

  int fd_;
  bool owned_;
  bool standardOutput_;
  bool text_;
  WriteWaits waits_;
  TextEncoding encoding_ = TextEncoding::kSingleByte;
  PrintText conversion_;
  std::string converted_;
};

FileIdentity IdentityOf(const struct stat& info) {
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino)};
}

[[noreturn]] void RefuseSource() {
  throw Failure("Path/File access error", Operation::kOpenPrinter);
}

}  // namespace

bool IsStandardOutputPath(const std::string& path) {
  if (path == "-") return true;
  // Closed at the start, standard output holds a placeholder that is no file of the user's.
  if (StandardStreamWasClosed(STDOUT_FILENO)) return false;
  struct stat output;
  struct stat named;
  return fstat(STDOUT_FILENO, &output) == 0 && stat(path.c_str(), &named) == 0 &&
         IdentityOf(output) == IdentityOf(named);
}

int OpenPrinterPath(const std::string& path, const std::vector<FileIdentity>& sources,
                    bool truncate) {
  auto isSource = [&sources](const struct stat& info) {
    return std::find(sources.begin(), sources.end(), IdentityOf(info)) != sources.end();
  };
  struct stat named;
  if (stat(path.c_str(), &named) == 0 && isSource(named)) RefuseSource();
  // Truncated only once the descriptor is known not to be a source: a name swapped
  // between the check and the open cannot make it so.
  // Non-blocking, so that a FIFO that nobody reads yet cannot keep the program from its
  // terminal's keys: its reader is looked for a few times a second meanwhile.
  int fd = -1;
  bool shown = false;
  for (;;) {
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd >= 0 || (errno != ENXIO && errno != EINTR)) break;
    const int error = errno;
    struct stat fifo;
    if (error == ENXIO && (stat(path.c_str(), &fifo) != 0 || !S_ISFIFO(fifo.st_mode))) {
      errno = error;
      break;
    }
    if (!shown) ShowBeforeWait();
    shown = true;
    WaitWatching(-1, 0, kReaderLookMs);
  }
  if (fd < 0) {
    int error = errno;
    // Creating a file fails with ENOENT only when a directory of its path is missing.
    throw Failure(error == ENOENT ? "Path not found" : OpenFailureMessage(error),
                  Operation::kOpenPrinter);
  }
  struct stat info;
  if (fstat(fd, &info) == 0) {
    if (isSource(info)) {
      close(fd);
      RefuseSource();
    }
    // Only the program's own FIFO or pipe stays non-blocking: a device is written as
    // always, its room asked for first (WriteWaitsOf).
    if (!S_ISFIFO(info.st_mode)) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (truncate && S_ISREG(info.st_mode) && info.st_size != 0 && ftruncate(fd, 0) != 0) {
      int error = errno;
      close(fd);
      throw Failure(OpenFailureMessage(error), Operation::kOpenPrinter);
    }
  }
  return fd;
}

std::unique_ptr<OutputChannel> PrinterFileOn(int fd, bool text) {
  return std::make_unique<PrinterFile>(fd, true, false, text);
}

void RefuseStandardOutputSource(const std::vector<FileIdentity>& sources) {
  struct stat info;
  const bool known = fstat(STDOUT_FILENO, &info) == 0;
  if (known && std::find(sources.begin(), sources.end(), IdentityOf(info)) != sources.end()) {
    RefuseSource();
  }
}

std::unique_ptr<OutputChannel> OpenPrinterStandardOutput(const std::vector<FileIdentity>& sources,
                                                         bool text) {
  RefuseStandardOutputSource(sources);
  // A pipe is written through a non-blocking descriptor of the program's own.
  struct stat info;
  if (fstat(STDOUT_FILENO, &info) == 0) {
    if (int fd = OpenStandardPipeAnew(STDOUT_FILENO, O_WRONLY, info); fd >= 0) {
      return std::make_unique<PrinterFile>(fd, true, true, text);
    }
  }
  return std::make_unique<PrinterFile>(STDOUT_FILENO, false, true, text);
}

}  // namespace tav
