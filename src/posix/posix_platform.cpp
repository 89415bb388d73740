#include "posix/posix_platform.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "posix/io/fd_writer.h"
#include "posix/io/input_file.h"
#include "posix/io/os_error.h"
#include "posix/io/run_signals.h"
#include "posix/io/standard_streams.h"
#include "posix/io/stream_console.h"
#include "posix/io/stream_keyboard.h"
#include "posix/keyboard_choice.h"
#include "posix/printer/pdf_file.h"
#include "posix/printer/pdf_printer.h"
#include "posix/printer/printer_file.h"
#include "posix/printer/printer_spooler.h"
#include "posix/screen/locale_encoding.h"
#include "posix/screen/screen_channel.h"
#include "posix/screen/screen_console.h"
#include "posix/screen/terminal.h"
#include "posix/screen/terminal_keyboard.h"

namespace tav {
namespace {

constexpr char kPrinterVariable[] = "TAV_LST_PRN";
constexpr char kFormatVariable[] = "TAV_LST_FORMAT";

// The console on redirected standard output. A listing on "SCRN:" still goes to the
// terminal, so every flush (the keyboard's before a wait, the one at the end) draws it.
class RedirectedConsole final : public Console {
 public:
  RedirectedConsole(int fd, Keyboard& keyboard, Terminal& terminal)
      : stream_(fd, keyboard), terminal_(terminal) {}
  void Write(std::string_view text) override { stream_.Write(text); }
  void EraseLeft() override { stream_.EraseLeft(); }
  void Bell() override { stream_.Bell(); }
  CursorPosition GetCursor() override { return stream_.GetCursor(); }
  void MoveCursorHidden(CursorPosition position) override { stream_.MoveCursorHidden(position); }
  void PauseScreen() override { stream_.PauseScreen(); }
  bool IsScreen() const override { return false; }
  const StreamConsole& stream() const { return stream_; }
  void Flush() override {
    if (terminal_.ScreenStarted()) terminal_.Flush();
    stream_.Flush();
  }
  void FlushQuietly() noexcept override {
    terminal_.FlushQuietly();
    stream_.FlushQuietly();
  }

 private:
  StreamConsole stream_;
  Terminal& terminal_;
};

// Whether the printer file `path` gets a PDF: asked for, or by the name.
bool MakesPdf(PrintFormat format, const std::string& path) {
  return format == PrintFormat::kPdf || (format == PrintFormat::kAuto && IsPdfName(path));
}

}  // namespace

PosixDevices::~PosixDevices() {
  pdf_.reset();  // finished with the listings completed, if any
  if (printerFd_ >= 0) close(printerFd_);
}

void PosixDevices::ExpectInputs(const std::vector<std::string>& typedNames) {
  expectedInputs_.clear();
  expectedListings_ = typedNames.size();
  for (const std::string& name : typedNames) {
    struct stat info;
    bool found = name == "-"
                     ? !StandardStreamWasClosed(STDIN_FILENO) && fstat(STDIN_FILENO, &info) == 0
                     : stat(name.c_str(), &info) == 0;
    if (!found && name != "-") {
      // As the opening will find it: case-insensitively when the name as typed is absent.
      std::optional<std::string> resolved = ResolveCaseInsensitive(name);
      found = resolved && stat(resolved->c_str(), &info) == 0;
    }
    if (found) {
      expectedInputs_.push_back(FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                                             static_cast<std::uint64_t>(info.st_ino)});
    }
  }
}

std::string PosixDevices::SetDeviceOptions(const DeviceOptions& options) {
  options_ = options;
  return ChooseSheet(options.sheet, PrintsPdfFile(), sheet_);
}

bool PosixDevices::PrintsPdfFile() const {
  return !printerPath_.empty() && MakesPdf(printFormat_, printerPath_);
}

std::unique_ptr<InputFile> PosixDevices::OpenInput(std::string_view name) {
  bool readsStandardInput = false;
  std::unique_ptr<InputFile> file = OpenInputFile(name, &readsStandardInput);
  if (readsStandardInput && standardInputListed_) standardInputListed_();
  return file;
}

// The printer is read from the environment once, when the run starts: whether it is
// standard output decides where the console goes.
PosixDevices::PosixDevices(Terminal& terminal) : terminal_(terminal) {
  const char* path = getenv(kPrinterVariable);
  if (path != nullptr) printerPath_ = path;
  printerIsStandardOutput_ = !printerPath_.empty() && IsStandardOutputPath(printerPath_);
  printFormat_ = ParsePrintFormat(getenv(kFormatVariable)).value_or(PrintFormat::kAuto);
}

namespace {

// Whether `path` is a terminal: standard output while that is one, or a terminal device by
// any name (/dev/tty, the terminal's own device). Only a character device is opened to ask.
bool NamesTerminal(const char* path) {
  if (IsStandardOutputPath(path)) return isatty(STDOUT_FILENO) != 0;
  struct stat info;
  if (stat(path, &info) != 0 || !S_ISCHR(info.st_mode)) return false;
  const int fd = open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool terminal = isatty(fd) != 0;
  close(fd);
  return terminal;
}

}  // namespace

std::string ConfigurationError(OutputDevice listingDevice) {
  const char* format = getenv(kFormatVariable);
  const std::optional<PrintFormat> parsed = ParsePrintFormat(format);
  if (!parsed) {
    return std::string(kFormatVariable) + "=" + format +
           ": the print job's kind must be raw, text or pdf";
  }
  // A PDF's bytes on the screen are of no use and garble it.
  const char* path = getenv(kPrinterVariable);
  if (listingDevice == OutputDevice::kPrinter && path != nullptr && *path != '\0' &&
      MakesPdf(*parsed, path) && NamesTerminal(path)) {
    return "a PDF is not written onto the terminal: redirect standard output "
           "(> listing.pdf) or name a file (TAV_LST_PRN=listing.pdf)";
  }
  return {};
}

std::unique_ptr<OutputChannel> PosixDevices::OpenChannel(OutputDevice device, int lineWidth,
                                                         std::string_view title,
                                                         const InputFile& source) {
  if (device == OutputDevice::kScreen) {
    const char* noColor = getenv("NO_COLOR");
    return OpenScreenChannel(terminal_, options_.highlight, noColor != nullptr && *noColor != '\0');
  }
  if (lineWidth < 1 || lineWidth > 255) {
    throw Failure("Illegal function call", Operation::kOpenPrinter);
  }
  std::vector<FileIdentity> sources = expectedInputs_;
  if (std::optional<FileIdentity> identity = source.Identity()) sources.push_back(*identity);
  if (PrintsPdfFile()) return OpenPdfChannel(title, sources);
  const bool text = printFormat_ == PrintFormat::kText;
  if (printerIsStandardOutput_) return OpenPrinterStandardOutput(sources, text);
  if (!printerPath_.empty()) {
    // Opened once per run, so the listings of several files follow one another in it, at
    // one file offset, whatever it is (a file truncated once, a device, a FIFO whose
    // reader would see its end at a close).
    if (printerFd_ < 0) printerFd_ = OpenPrinterPath(printerPath_, sources);
    int fd = fcntl(printerFd_, F_DUPFD_CLOEXEC, 3);
    if (fd < 0) throw Failure(OpenFailureMessage(errno), Operation::kOpenPrinter);
    return PrinterFileOn(fd, text);
  }
  return OpenPrinterSpooler(
      title, SpoolerChoice{printFormat_, options_.highlight != HighlightMode::kNever, sheet_});
}

// The listings of a run make one PDF document, begun with the first and finished with the
// last of the files named (PdfFile: a failure keeps the listings completed before it).
std::unique_ptr<OutputChannel> PosixDevices::OpenPdfChannel(
    std::string_view title, const std::vector<FileIdentity>& sources) {
  if (printerIsStandardOutput_) RefuseStandardOutputSource(sources);
  if (pdf_ == nullptr) {
    pdf_ = std::make_shared<PdfFile>(printerIsStandardOutput_ ? std::string() : printerPath_,
                                     sources, sheet_);
    pdfListings_ = 0;
  }
  ++pdfListings_;
  const bool last = expectedListings_ == 0 || pdfListings_ >= expectedListings_;
  // The last listing's channel holds the document alone: it goes with the channel.
  std::shared_ptr<PdfFile> file = last ? std::move(pdf_) : pdf_;
  return PdfChannelOn(std::move(file), std::string(title), last,
                      options_.highlight != HighlightMode::kNever);
}

// The console is the screen when standard output is a terminal, the keyboard the
// terminal when standard input is one; each falls back to its redirected form.
// A printer on standard output moves the console to standard error, so that standard
// output holds the printer's bytes alone.
PosixPlatform::PosixPlatform()
    : signals_(std::make_unique<RunSignals>()), terminal_(std::make_unique<Terminal>()) {
  devices_ = std::make_unique<PosixDevices>(*terminal_);
  const int consoleFd = devices_->PrinterIsStandardOutput() ? STDERR_FILENO : STDOUT_FILENO;
  bool screen = isatty(consoleFd) && terminal_->Available();
  StreamKeyboard* streamKeyboard = nullptr;
  std::unique_ptr<Keyboard> standardInput;
  const bool keysOnTerminal = isatty(STDIN_FILENO);
  if (keysOnTerminal) {
    standardInput =
        std::make_unique<TerminalKeyboard>(STDIN_FILENO, *terminal_, [this] { console_->Flush(); });
  } else {
    auto keyboard = std::make_unique<StreamKeyboard>(STDIN_FILENO, &LocaleIsUtf8);
    streamKeyboard = keyboard.get();
    standardInput = std::move(keyboard);
  }
  auto keyboard = std::make_unique<KeyboardChoice>(std::move(standardInput), keysOnTerminal,
                                                   *terminal_, [this] { console_->Flush(); });
  KeyboardChoice* choice = keyboard.get();
  keyboard_ = std::move(keyboard);
  if (screen) {
    // The screen starts (its cursor asked for) before the first text.
    terminal_->Cursor();
    console_ = std::make_unique<ScreenConsole>(*terminal_, *keyboard_);
  } else {
    auto redirected = std::make_unique<RedirectedConsole>(consoleFd, *keyboard_, *terminal_);
    stream_ = &redirected->stream();
    streamName_ = consoleFd == STDERR_FILENO ? "standard error" : "standard output";
    console_ = std::move(redirected);
  }
  if (streamKeyboard != nullptr) streamKeyboard->SetConsole(console_.get());
  devices_->SetStandardInputListed([choice] { choice->LeaveStandardInput(); });
  services_ = std::make_unique<Services>(Services{*console_, *keyboard_, clock_, *devices_});
}

std::string PosixPlatform::ConsoleFault() const {
  int error = stream_ != nullptr ? stream_->WriteError() : 0;
  if (error == 0 || error == EPIPE || error == EINTR) return {};  // those end by a signal
  return std::string(streamName_) + " cannot be written: " + strerror(error);
}

// The terminal is left as it was found: screen and modes, then the signals.
PosixPlatform::~PosixPlatform() {
  services_.reset();
  devices_.reset();
  console_.reset();
  keyboard_.reset();
  terminal_.reset();
  signals_.reset();
}

}  // namespace tav
