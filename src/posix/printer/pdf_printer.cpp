#include "posix/printer/pdf_printer.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <strings.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "platform/console.h"
#include "posix/io/os_error.h"
#include "posix/io/run_signals.h"
#include "posix/pdf/pdf_module.h"
#include "text/cp437.h"
#include "text/utf8_text.h"

namespace tav {
namespace {

// What the document's bytes are gathered in before they are written: cairo writes in
// small pieces.
constexpr std::size_t kWriteBlock = 64 * 1024;
constexpr char32_t kReplacement = 0xFFFD;

// The module is found only beside the program's own executable: where the build puts it,
// then where the package installs it (TAV_PDF_MODULE_FROM_BIN, relative to the
// executable's directory). No environment variable names it: a listing never runs code
// from a place a user did not install.
std::string ExecutableDirectory() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  std::string directory(path, static_cast<std::size_t>(length));
  const std::size_t slash = directory.rfind('/');
  return slash == std::string::npos ? std::string() : directory.substr(0, slash + 1);
}

// Loaded once, kept for the run: the font libraries register handlers that outlive any
// one document.
const TavPdfApi* LoadModule() {
  static const TavPdfApi* api = []() -> const TavPdfApi* {
    const std::string directory = ExecutableDirectory();
    if (directory.empty()) return nullptr;
    for (const char* relative : {TAV_PDF_MODULE_NAME, TAV_PDF_MODULE_FROM_BIN}) {
      void* module = dlopen((directory + relative).c_str(), RTLD_NOW | RTLD_LOCAL);
      if (module == nullptr) continue;
      using Entry = const TavPdfApi* (*)();
      auto entry = reinterpret_cast<Entry>(dlsym(module, kTavPdfEntryPoint));
      const TavPdfApi* found = entry != nullptr ? entry() : nullptr;
      if (found != nullptr && found->version == kTavPdfApiVersion) return found;
      dlclose(module);
    }
    return nullptr;
  }();
  return api;
}

// Whether the process has no file descriptor to spare: fontconfig and dlopen then fail
// without saying why, and this is the cause to report. Two are asked for, as a font's
// files may take that many at once.
bool DescriptorsRunOut() {
  const int first = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  const int second = first >= 0 ? fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0) : -1;
  const bool runOut = second < 0 && (errno == EMFILE || errno == ENFILE);
  if (first >= 0) close(first);
  if (second >= 0) close(second);
  return runOut;
}

const TavPdfApi& Module(const PdfOperations& operations) {
  const TavPdfApi* api = LoadModule();
  if (api == nullptr) {
    throw Failure(DescriptorsRunOut() ? "Too many files" : "Device unavailable", operations.open);
  }
  return *api;
}

// "YYYY-MM-DDThh:mm:ss", as the document information takes it.
std::string IsoDate(const LocalTime& time) {
  char text[32];
  snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", time.year, time.month, time.day,
           time.hour, time.minute, time.second);
  return text;
}

}  // namespace

bool IsPdfName(std::string_view path) {
  constexpr std::string_view kSuffix = ".pdf";
  return path.size() >= kSuffix.size() && strncasecmp(path.data() + path.size() - kSuffix.size(),
                                                      kSuffix.data(), kSuffix.size()) == 0;
}

void LoadPdfModule(const PdfOperations& operations) {
  // Found once for the run: a job per file asks again.
  static bool fontsFound = false;
  const TavPdfApi* api = LoadModule();
  if (api != nullptr && !fontsFound) fontsFound = api->checkFonts() == kTavPdfOk;
  if (api != nullptr && fontsFound) return;
  throw Failure(DescriptorsRunOut() ? "Too many files" : "Device unavailable", operations.open);
}

std::string TitleAsShown(std::string_view name, bool utf8) {
  const bool decoded = utf8 || IsUtf8Text(name);
  std::string title;
  for (std::size_t at = 0; at < name.size();) {
    const auto byte = static_cast<unsigned char>(name[at]);
    if (byte < 0x80 || !decoded) {
      AppendUtf8(Cp437Glyph(byte), title);
      ++at;
      continue;
    }
    const Utf8Char c = DecodeUtf8(name, at);
    AppendUtf8(c.Valid() && CodePointPrintable(c.codePoint) ? c.codePoint : kReplacement, title);
    at += c.length;
  }
  return title;
}

bool PdfModuleLoads() {
  return LoadModule() != nullptr;
}

Paper SystemPaper(const PdfOperations& operations) {
  Paper paper;
  Module(operations).systemPaper(&paper.width, &paper.height);
  return paper;
}

std::optional<Paper> PaperNamed(const std::string& name, const PdfOperations& operations) {
  Paper paper;
  if (Module(operations).paperSize(name.c_str(), &paper.width, &paper.height) == 0) {
    return std::nullopt;
  }
  return paper;
}

PdfDocument::PdfDocument(PdfSheet sheet, Writer write, PdfOperations operations,
                         std::function<void()> abandoned)
    : api_(Module(operations)),
      write_(std::move(write)),
      operations_(operations),
      abandoned_(std::move(abandoned)) {
  buffer_.reserve(kWriteBlock);
  const TavPdfSheet pdfSheet{sheet.width, sheet.height, sheet.pagesPerSheet};
  document_ = api_.open(&PdfDocument::Write, this, &pdfSheet, "tav_lst 1.01");
  if (document_ == nullptr) {
    throw Failure(writeError_ != 0      ? WriteFailureMessage(writeError_)
                  : DescriptorsRunOut() ? "Too many files"
                                        : "Device I/O error",
                  operations_.open);
  }
}

PdfDocument::~PdfDocument() {
  Abandon();
}

void PdfDocument::Abandon() noexcept {
  if (document_ == nullptr) return;
  api_.discard(document_);
  document_ = nullptr;
  buffer_.clear();
  if (abandoned_) abandoned_();
}

int PdfDocument::Write(void* closure, const unsigned char* data, std::size_t size) {
  auto* self = static_cast<PdfDocument*>(closure);
  self->buffer_.append(reinterpret_cast<const char*>(data), size);
  return self->buffer_.size() >= kWriteBlock && self->HasSheets() ? self->WriteOut() : 0;
}

bool PdfDocument::HasSheets() const {
  // (Finish: the document is in the module's hands, and was seen to have a sheet.)
  return drawn_ || (document_ != nullptr && api_.sheets(document_) > 0);
}

int PdfDocument::WriteOut() {
  if (!drawn_ && !HasSheets()) return writeError_;
  drawn_ = true;
  if (writeError_ == 0 && !buffer_.empty()) writeError_ = write_(buffer_.data(), buffer_.size());
  buffer_.clear();
  return writeError_;
}

void PdfDocument::Check(int result, Operation operation) {
  if (result == kTavPdfOk) return;
  // SIGTERM or SIGHUP broke a write: the run ends by the signal; a break key that ended
  // the wait for a printer that took nothing, by the break.
  if (result == kTavPdfSinkFailed && writeError_ == EINTR) {
    ActOnSignals();
    if (BreakKeyCame()) throw BreakAtPause{};
  }
  // Standard output's reader is done (`| head`): end as a filter does, quietly.
  if (result == kTavPdfSinkFailed && writeError_ == EPIPE && endsWithReader_) EndAsReaderGone();
  // (ETIMEDOUT: a print server that stopped answering; the module's own failure for want
  // of a descriptor: the fonts' files could not be opened)
  throw Failure(result != kTavPdfSinkFailed
                    ? (DescriptorsRunOut() ? "Too many files" : "Device I/O error")
                : writeError_ == ETIMEDOUT ? "Device timeout"
                                           : WriteFailureMessage(writeError_),
                operation);
}

void PdfDocument::BeginListing(std::string_view title, const PageShape& shape, bool utf8) {
  const std::string name = TitleAsShown(title, utf8);
  const std::string date = IsoDate(shape.printed);
  Check(api_.beginListing(document_, name.c_str(), shape.lineWidth, shape.columns, shape.rows,
                          utf8 ? 1 : 0, date.c_str()),
        operations_.write);
}

void PdfDocument::Feed(std::string_view bytes) {
  Check(api_.feed(document_, bytes.data(), bytes.size()), operations_.write);
}

void PdfDocument::FeedClassed(std::string_view bytes, const Highlight* classes) {
  static_assert(sizeof(Highlight) == 1);
  Check(api_.feedClassed(document_, bytes.data(), reinterpret_cast<const unsigned char*>(classes),
                         bytes.size()),
        operations_.write);
}

void PdfDocument::FeedUtf8(std::string_view bytes) {
  Check(api_.feedUtf8(document_, bytes.data(), bytes.size()), operations_.write);
}

void PdfDocument::EndListing() {
  Check(api_.endListing(document_), operations_.write);
  if (WriteOut() != 0) Check(kTavPdfSinkFailed, operations_.write);
}

void PdfDocument::Finish() {
  drawn_ = true;
  TavPdfDocument* document = document_;
  document_ = nullptr;
  const int result = api_.finish(document);
  if (result != kTavPdfOk) {
    if (abandoned_) abandoned_();
    Check(result, operations_.close);
  }
  if (WriteOut() != 0) {
    if (abandoned_) abandoned_();
    Check(kTavPdfSinkFailed, operations_.close);
  }
}

}  // namespace tav
