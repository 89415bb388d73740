#include "posix/printer/pdf_printer.h"

#include <dlfcn.h>
#include <errno.h>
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
#include "posix/printer/printer_channel.h"

namespace tav {
namespace {

// What the document's bytes are gathered in before they are written: cairo writes in
// small pieces.
constexpr std::size_t kWriteBlock = 64 * 1024;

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

const TavPdfApi& Module(const PdfOperations& operations) {
  const TavPdfApi* api = LoadModule();
  if (api == nullptr) throw Failure("Device unavailable", operations.open);
  return *api;
}

// "YYYY-MM-DDThh:mm:ss", as the document information takes it.
std::string IsoDate(const LocalTime& time) {
  char text[32];
  snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", time.year, time.month, time.day,
           time.hour, time.minute, time.second);
  return text;
}

// One listing into a shared document: the printer file's channel.
class PdfChannel final : public PrinterChannel {
 public:
  PdfChannel(std::shared_ptr<PdfDocument> document, std::string title, bool finish,
             std::function<void()> finished)
      : document_(std::move(document)),
        title_(std::move(title)),
        finish_(finish),
        finished_(std::move(finished)) {}
  ~PdfChannel() override {
    // A failure stop: the document can no longer be whole.
    if (document_ != nullptr) document_->Abandon();
  }

  void SetTextEncoding(TextEncoding encoding) override { utf8_ = encoding == TextEncoding::kUtf8; }
  void SetPageShape(const PageShape& shape) override { shape_ = shape; }
  // A single-byte file's UTF-8 name, drawn as written.
  void WriteUtf8Name(std::string_view name) override {
    if (utf8_) {
      Write(name);
      return;
    }
    DeliverBuffered();
    Begin();
    document_->FeedUtf8(name);
  }

  void Close() override {
    Flush();
    document_.reset();
  }

 private:
  void Deliver(std::string_view block) override {
    if (completed_) return;  // nothing comes after the engine's last Flush
    Begin();
    document_->Feed(block);
  }
  // The listing's last sheet, and the document's end after the last listing: written
  // before the listing is reported complete.
  void Flushed() override {
    if (completed_) return;
    completed_ = true;
    Begin();
    document_->EndListing();
    if (finish_) {
      document_->Finish();
      if (finished_) finished_();
    }
  }
  void Begin() {
    if (begun_) return;
    begun_ = true;
    document_->BeginListing(title_, shape_, utf8_);
  }

  std::shared_ptr<PdfDocument> document_;
  std::string title_;
  bool finish_;
  std::function<void()> finished_;
  PageShape shape_;
  bool utf8_ = false;
  bool begun_ = false;
  bool completed_ = false;
};

}  // namespace

bool IsPdfName(std::string_view path) {
  constexpr std::string_view kSuffix = ".pdf";
  return path.size() > kSuffix.size() &&
         strncasecmp(path.data() + path.size() - kSuffix.size(), kSuffix.data(), kSuffix.size()) ==
             0 &&
         path[path.size() - kSuffix.size() - 1] != '/';
}

void LoadPdfModule(const PdfOperations& operations) {
  Module(operations);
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
    throw Failure(writeError_ != 0 ? WriteFailureMessage(writeError_) : "Device I/O error",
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
  return self->buffer_.size() >= kWriteBlock ? self->WriteOut() : 0;
}

int PdfDocument::WriteOut() {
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
  // (ETIMEDOUT: a print server that stopped answering)
  throw Failure(result != kTavPdfSinkFailed ? "Device I/O error"
                : writeError_ == ETIMEDOUT  ? "Device timeout"
                                            : WriteFailureMessage(writeError_),
                operation);
}

void PdfDocument::BeginListing(std::string_view title, const PageShape& shape, bool utf8) {
  const std::string name(title);
  const std::string date = IsoDate(shape.printed);
  Check(api_.beginListing(document_, name.c_str(), shape.lineWidth, shape.columns, shape.rows,
                          utf8 ? 1 : 0, date.c_str()),
        operations_.write);
}

void PdfDocument::Feed(std::string_view bytes) {
  Check(api_.feed(document_, bytes.data(), bytes.size()), operations_.write);
}

void PdfDocument::FeedUtf8(std::string_view bytes) {
  Check(api_.feedUtf8(document_, bytes.data(), bytes.size()), operations_.write);
}

void PdfDocument::EndListing() {
  Check(api_.endListing(document_), operations_.write);
  if (WriteOut() != 0) Check(kTavPdfSinkFailed, operations_.write);
}

void PdfDocument::Finish() {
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

std::unique_ptr<OutputChannel> PdfChannelOn(std::shared_ptr<PdfDocument> document,
                                            std::string title, bool finish,
                                            std::function<void()> finished) {
  return std::make_unique<PdfChannel>(std::move(document), std::move(title), finish,
                                      std::move(finished));
}

}  // namespace tav
