#include "posix/printer/printer_spooler.h"

#include <cups/cups.h>
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <strings.h>
#include <sys/socket.h>

#include <chrono>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/failure.h"
#include "posix/io/run_signals.h"
#include "posix/printer/pdf_printer.h"
#include "posix/printer/print_text.h"
#include "posix/printer/printer_channel.h"

namespace tav {
namespace {

// Long enough for a loaded print server on the network, short enough that a dead one
// is reported before the user gives up.
constexpr int kConnectTimeoutMs = 5000;
// A server that takes the connection and then says nothing (hung, or not a print server at
// all) is given up after this long; libcups alone would wait a minute and more per request.
constexpr double kAnswerTimeoutSeconds = 30.0;

// The few libcups calls used. libcups pulls in TLS, Kerberos and DNS-SD libraries, so it
// is looked up at run time and only by a listing that goes to the spooler.
struct CupsApi {
  decltype(&cupsServer) server;
  decltype(&ippPort) port;
  decltype(&cupsEncryption) encryption;
  decltype(&httpConnect2) connect;
  decltype(&httpClose) close;
  decltype(&httpSetTimeout) setTimeout;
  decltype(&cupsLastError) lastError;
  decltype(&cupsGetNamedDest) getNamedDest;
  decltype(&cupsGetOption) getOption;
  decltype(&cupsFreeDests) freeDests;
  decltype(&cupsCreateJob) createJob;
  decltype(&cupsStartDocument) startDocument;
  decltype(&cupsWriteRequestData) writeRequestData;
  decltype(&cupsFinishDocument) finishDocument;
  decltype(&cupsCancelJob2) cancelJob;
  decltype(&cupsCopyDestInfo) copyDestInfo;
  decltype(&cupsFreeDestInfo) freeDestInfo;
  decltype(&cupsFindDestSupported) findDestSupported;
  decltype(&cupsCheckDestSupported) checkDestSupported;
  decltype(&ippGetCount) count;
  decltype(&cupsAddOption) addOption;
  decltype(&cupsFreeOptions) freeOptions;
  decltype(&cupsGetDestMediaByName) mediaByName;
  decltype(&cupsFindDestDefault) findDestDefault;
  decltype(&ippGetString) getString;
};

template <typename Function>
bool Bind(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

// The library stays loaded for the rest of the run: unloading TLS libraries that may have
// registered exit handlers is not safe, and a run opens at most one job.
CupsApi LoadCups(const char* soname) {
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) throw Failure("Device unavailable", Operation::kOpenSpooler);
  CupsApi cups{};
  bool complete =
      Bind(library, "cupsServer", cups.server) && Bind(library, "ippPort", cups.port) &&
      Bind(library, "cupsEncryption", cups.encryption) &&
      Bind(library, "httpConnect2", cups.connect) && Bind(library, "httpClose", cups.close) &&
      Bind(library, "httpSetTimeout", cups.setTimeout) &&
      Bind(library, "cupsLastError", cups.lastError) &&
      Bind(library, "cupsGetNamedDest", cups.getNamedDest) &&
      Bind(library, "cupsGetOption", cups.getOption) &&
      Bind(library, "cupsFreeDests", cups.freeDests) &&
      Bind(library, "cupsCreateJob", cups.createJob) &&
      Bind(library, "cupsStartDocument", cups.startDocument) &&
      Bind(library, "cupsWriteRequestData", cups.writeRequestData) &&
      Bind(library, "cupsFinishDocument", cups.finishDocument) &&
      Bind(library, "cupsCancelJob2", cups.cancelJob) &&
      Bind(library, "cupsCopyDestInfo", cups.copyDestInfo) &&
      Bind(library, "cupsFreeDestInfo", cups.freeDestInfo) &&
      Bind(library, "cupsFindDestSupported", cups.findDestSupported) &&
      Bind(library, "cupsCheckDestSupported", cups.checkDestSupported) &&
      Bind(library, "ippGetCount", cups.count) && Bind(library, "cupsAddOption", cups.addOption) &&
      Bind(library, "cupsFreeOptions", cups.freeOptions) &&
      Bind(library, "cupsGetDestMediaByName", cups.mediaByName) &&
      Bind(library, "cupsFindDestDefault", cups.findDestDefault) &&
      Bind(library, "ippGetString", cups.getString);
  if (!complete) {
    dlclose(library);
    throw Failure("Device unavailable", Operation::kOpenSpooler);
  }
  return cups;
}

// How the waits of one connection for the server went. libcups asks KeepWaiting every
// slice of a wait; the terminal's keys are watched meanwhile. `happened`: the server did not
// answer within kAnswerTimeoutSeconds, and the request that then fails is reported as
// "Device timeout", whatever error libcups makes of it; `broken`: a break key or an end
// signal came, and the request is given up for it.
struct Stall {
  bool happened = false;
  bool broken = false;
  int slices = 0;  // of the current wait
  std::chrono::steady_clock::time_point lastSlice;
};

constexpr double kSliceSeconds = 0.2;

// Nothing may be thrown through libcups: what the watch saw is noted, and the request
// given up (0); the caller then acts on it (FailRequest, EndOrBreak).
int KeepWaiting(http_t*, void* data) {
  Stall& stall = *static_cast<Stall*>(data);
  const auto now = std::chrono::steady_clock::now();
  // A slice long after the last one is the first of a new wait: the server answered between.
  if (stall.slices == 0 ||
      now - stall.lastSlice > std::chrono::duration<double>(2 * kSliceSeconds)) {
    stall.slices = 0;
    ShowBeforeWait();
  }
  stall.lastSlice = now;
  ++stall.slices;
  if (stall.broken) return 0;
  const WaitOutcome outcome = WaitWatchingWithin(-1, 0, 0);
  if (outcome == WaitOutcome::kBreak || outcome == WaitOutcome::kEnd) {
    stall.broken = true;
    return 0;
  }
  if (stall.slices * kSliceSeconds >= kAnswerTimeoutSeconds) {
    stall.happened = true;
    return 0;
  }
  return 1;
}

// A break key or an end signal that came while libcups waited ends the run now.
void EndOrBreak(const Stall& stall) {
  if (!stall.broken) return;
  ActOnSignals();
  throw BreakAtPause{};
}

// The server named by CUPS_SERVER, client.conf or the built-in default.
http_t* Connect(const CupsApi& cups, Stall& stall) {
  http_t* http = cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1,
                              kConnectTimeoutMs, nullptr);
  if (http != nullptr) cups.setTimeout(http, kSliceSeconds, KeepWaiting, &stall);
  return http;
}

// The failure of a request: "Device timeout" when the server stopped answering.
[[noreturn]] void FailRequest(const Stall& stall, const char* message, Operation operation) {
  EndOrBreak(stall);
  throw Failure(stall.happened ? "Device timeout" : message, operation);
}

// Closes a connection on every path out of the open.
class Connection {
 public:
  Connection(const CupsApi& cups, http_t* http) : cups_(cups), http_(http) {}
  ~Connection() {
    if (http_ != nullptr) cups_.close(http_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  http_t* get() const { return http_; }
  http_t* release() {
    http_t* http = http_;
    http_ = nullptr;
    return http;
  }

 private:
  const CupsApi& cups_;
  http_t* http_;
};

// The kinds of job, as sent.
enum class JobKind { kRaw, kText, kPdf };

// What a PDF job's failures are reported as.
constexpr PdfOperations kPdfOperations{Operation::kOpenSpooler, Operation::kWriteSpooler,
                                       Operation::kCloseSpooler};

// Whether the destination prints the designed bytes as they are: a queue without a driver
// ("Local Raw Printer", or one that reports no media or no text/plain: neither the
// formats it takes nor its printer-type tell it apart) or the text-only driver, which
// passes text on unchanged. Every other destination prints sheets.
bool TakesRawBytes(const CupsApi& cups, http_t* http, cups_dest_t* dest, cups_dinfo_t* info) {
  const char* model = cups.getOption("printer-make-and-model", dest->num_options, dest->options);
  if (model != nullptr) {
    std::string_view name = model;
    constexpr std::string_view kTextOnly = "Generic Text-Only";
    if (name == "Local Raw Printer" ||
        strncasecmp(model, kTextOnly.data(), kTextOnly.size()) == 0) {
      return true;
    }
  }
  if (info == nullptr) return true;  // nothing known of it: the bytes as always
  ipp_attribute_t* media = cups.findDestSupported(http, dest, info, "media");
  return media == nullptr || cups.count(media) == 0 ||
         !cups.checkDestSupported(http, dest, info, "document-format", CUPS_FORMAT_TEXT);
}

// The sheet the job prints on: the media the user saved for the destination, else the
// queue's media-default (cupsGetDestMediaDefault would take Letter for a queue whose
// default is A4), which also stands for a saved media the queue does not know; A4 when the
// queue names neither.
Paper JobPaper(const CupsApi& cups, http_t* http, cups_dest_t* dest, cups_dinfo_t* info) {
  Paper paper;
  if (info == nullptr) return paper;
  auto size = [&](const char* media) {
    cups_size_t found{};
    if (media == nullptr ||
        cups.mediaByName(http, dest, info, media, CUPS_MEDIA_FLAGS_DEFAULT, &found) == 0 ||
        found.width <= 0 || found.length <= 0) {
      return false;
    }
    // Hundredths of a millimetre.
    paper.width = found.width * 72.0 / 2540;
    paper.height = found.length * 72.0 / 2540;
    return true;
  };
  if (size(cups.getOption("media", dest->num_options, dest->options))) return paper;
  if (ipp_attribute_t* fallback = cups.findDestDefault(http, dest, info, "media")) {
    size(cups.getString(fallback, 0, nullptr));
  }
  return paper;
}

struct Destination {
  std::string name;
  JobKind kind;
  Paper paper;
  // The destination's options (the saved ones and the queue's own), as lp sends them.
  std::vector<std::pair<std::string, std::string>> options;
};

// The default destination's queue name, once it is known to take a job now, and the kind
// of job it gets.
Destination CheckDestination(const CupsApi& cups, http_t* http, const Stall& stall,
                             PrintFormat format) {
  cups_dest_t* dest = cups.getNamedDest(http, nullptr, nullptr);
  if (dest == nullptr) {
    ipp_status_t status = cups.lastError();
    const char* message = status == IPP_STATUS_ERROR_NOT_FOUND             ? "Device unavailable"
                          : status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ? "Device timeout"
                                                                           : "Device I/O error";
    FailRequest(stall, message, Operation::kOpenSpooler);
  }
  Destination destination{dest->name, JobKind::kRaw, Paper{}, {}};
  const char* reasons = cups.getOption("printer-state-reasons", dest->num_options, dest->options);
  const char* accepting =
      cups.getOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  bool paperOut = reasons != nullptr && HasStateReason(reasons, "media-empty");
  bool refusing = accepting != nullptr && std::string_view(accepting) == "false";
  if (!paperOut && !refusing && format != PrintFormat::kRaw) {
    cups_dinfo_t* info = cups.copyDestInfo(http, dest);
    destination.kind = format == PrintFormat::kText            ? JobKind::kText
                       : format == PrintFormat::kPdf           ? JobKind::kPdf
                       : TakesRawBytes(cups, http, dest, info) ? JobKind::kRaw
                                                               : JobKind::kPdf;
    if (destination.kind != JobKind::kRaw) {
      destination.paper = JobPaper(cups, http, dest, info);
      for (int i = 0; i < dest->num_options; ++i) {
        destination.options.emplace_back(dest->options[i].name, dest->options[i].value);
      }
    }
    if (info != nullptr) cups.freeDestInfo(info);
  }
  cups.freeDests(1, dest);
  if (paperOut) throw Failure("Out of paper", Operation::kOpenSpooler);
  if (refusing) throw Failure("Device I/O error", Operation::kOpenSpooler);
  return destination;
}

// A number of a text job's option, rounded up to hundredths.
std::string Hundredths(double value) {
  char text[32];
  snprintf(text, sizeof text, "%.2f", std::ceil(value * 100) / 100);
  return text;
}

// The options of a text job. Its text starts at the sheet's edge and half an inch from the
// top, as the text filter measures them (page-left=0 page-right=0
// page-top=36 page-bottom=36); 10 characters to the inch and 6 lines, the designed
// printer's pitch, put the default page on one A4 or Letter sheet. A wider row or a longer
// page gets the pitch at which it still fits, never a row wrapped nor a page spilling onto
// a second sheet. The text is UTF-8: libcups states that charset with every request, and
// the spooler hands it to the text filter.
void AddTextJobOptions(const CupsApi& cups, const Paper& paper, const PageShape& shape, int& count,
                       cups_option_t** options) {
  constexpr double kTopAndBottom = 72;
  // A little room: the filter counts whole characters and lines of its own arithmetic.
  constexpr double kSlack = 1.01;
  const double cpi = std::max(10.0, shape.columns * 72.0 / paper.width * kSlack);
  const double lpi = std::max(6.0, shape.rows * 72.0 / (paper.height - kTopAndBottom) * kSlack);
  const std::string cpiText = Hundredths(cpi);
  const std::string lpiText = Hundredths(lpi);
  const std::pair<const char*, const char*> kOptions[] = {
      {"cpi", cpiText.c_str()}, {"lpi", lpiText.c_str()}, {"page-left", "0"},
      {"page-right", "0"},      {"page-top", "36"},       {"page-bottom", "36"},
  };
  for (const auto& option : kOptions)
    count = cups.addOption(option.first, option.second, count, options);
}

// One job with one document, raw, text or PDF, streamed in blocks over its own connection.
class SpoolerJob final : public PrinterChannel {
 public:
  SpoolerJob(const CupsApi& cups, http_t* http, std::unique_ptr<Stall> stall,
             Destination destination, std::string title)
      : cups_(cups),
        http_(http),
        stall_(std::move(stall)),
        destination_(std::move(destination)),
        title_(std::move(title)) {}
  ~SpoolerJob() override {
    if (http_ != nullptr) Cancel();
  }

  // Raw and PDF jobs are made at once; a text job once the page's shape gives its pitch.
  void Open() {
    if (destination_.kind != JobKind::kText) Start();
  }

  void SetTextEncoding(TextEncoding encoding) override {
    encoding_ = encoding;
    text_.SetEncoding(encoding);
  }

  // A single-byte file's UTF-8 name shown as written: in a text job what came before it
  // goes out converted, the name as UTF-8; a PDF draws it as UTF-8. A raw job gets the bytes.
  void WriteUtf8Name(std::string_view name) override {
    if (destination_.kind == JobKind::kRaw || encoding_ == TextEncoding::kUtf8) {
      Write(name);
      return;
    }
    DeliverBuffered();
    if (destination_.kind == JobKind::kPdf) {
      OnPdf([&] {
        BeginPdf();
        pdf_->FeedUtf8(name);
      });
      return;
    }
    text_.SetEncoding(TextEncoding::kUtf8);
    text_.Convert(name, converted_);
    text_.SetEncoding(encoding_);
    Send(converted_);
  }
  void SetPageShape(const PageShape& shape) override {
    shape_ = shape;
    Start();
  }

  void Close() override {
    Flush();
    Start();
    if (destination_.kind == JobKind::kText) {
      text_.Finish(converted_);
      Send(converted_);
    }
    if (cups_.finishDocument(http_, destination_.name.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
      FailRequest(*stall_, "Device I/O error", Operation::kCloseSpooler);
    }
    cups_.close(http_);
    http_ = nullptr;
  }

 private:
  // A PDF job's document is written whole at the engine's last Flush, before the listing
  // is reported complete; Close then ends the job.
  void Flushed() override {
    if (destination_.kind != JobKind::kPdf || pdfDone_) return;
    pdfDone_ = true;
    Start();
    OnPdf([&] {
      BeginPdf();
      pdf_->EndListing();
      pdf_->Finish();
    });
  }

  // Makes the job, with its options, and starts its one document.
  void Start() {
    if (job_ != 0) return;
    cups_option_t* options = nullptr;
    int count = 0;
    for (const auto& [name, value] : destination_.options) {
      count = cups_.addOption(name.c_str(), value.c_str(), count, &options);
    }
    if (destination_.kind == JobKind::kText) {
      AddTextJobOptions(cups_, destination_.paper, shape_, count, &options);
    } else if (destination_.kind == JobKind::kPdf &&
               cups_.getOption("print-scaling", count, options) == nullptr) {
      // The sheets are drawn for the job's paper within the margins printers keep: printed
      // as they are, not shrunk to the queue's printable area (unless the user saved a
      // scaling of their own).
      count = cups_.addOption("print-scaling", "none", count, &options);
    }
    job_ = cups_.createJob(http_, destination_.name.c_str(), title_.c_str(), count, options);
    if (options != nullptr) cups_.freeOptions(count, options);
    if (job_ == 0) FailRequest(*stall_, "Device I/O error", Operation::kOpenSpooler);
    const char* format = destination_.kind == JobKind::kRaw    ? CUPS_FORMAT_RAW
                         : destination_.kind == JobKind::kText ? CUPS_FORMAT_TEXT
                                                               : CUPS_FORMAT_PDF;
    if (cups_.startDocument(http_, destination_.name.c_str(), job_, title_.c_str(), format, 1) !=
        HTTP_STATUS_CONTINUE) {
      FailRequest(*stall_, "Device I/O error", Operation::kOpenSpooler);
    }
    if (destination_.kind == JobKind::kPdf) {
      pdf_ = std::make_unique<PdfDocument>(
          destination_.paper,
          [this](const char* data, std::size_t size) {
            if (cups_.writeRequestData(http_, data, size) == HTTP_STATUS_CONTINUE) return 0;
            return stall_->broken ? EINTR : stall_->happened ? ETIMEDOUT : EIO;
          },
          kPdfOperations);
    }
  }

  void BeginPdf() {
    if (pdfBegun_) return;
    pdfBegun_ = true;
    pdf_->BeginListing(title_, shape_, encoding_ == TextEncoding::kUtf8);
  }

  void Deliver(std::string_view block) override {
    Start();
    if (destination_.kind == JobKind::kRaw) {
      Send(block);
    } else if (destination_.kind == JobKind::kText) {
      text_.Convert(block, converted_);
      Send(converted_);
    } else if (!pdfDone_) {  // nothing comes after the engine's last Flush
      OnPdf([&] {
        BeginPdf();
        pdf_->Feed(block);
      });
    }
  }

  // A PDF write that a break key gave up (see KeepWaiting) ends the run as the break.
  template <typename Call>
  void OnPdf(Call call) {
    try {
      call();
    } catch (const Failure&) {
      EndOrBreak(*stall_);
      throw;
    }
  }

  void Send(std::string_view bytes) {
    if (bytes.empty()) return;
    if (cups_.writeRequestData(http_, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) {
      FailRequest(*stall_, "Device I/O error", Operation::kWriteSpooler);
    }
  }

  // A failure stop: nothing of a half-made listing is printed. The document request is
  // still open on this connection, so it is dropped and the job cancelled over a new one.
  void Cancel() noexcept {
    if (pdf_ != nullptr) pdf_->Abandon();
    cups_.close(http_);
    http_ = nullptr;
    if (job_ == 0) return;
    Stall stall;
    if (http_t* http = Connect(cups_, stall)) {
      cups_.cancelJob(http, destination_.name.c_str(), job_, 0);
      cups_.close(http);
    }
  }

  const CupsApi cups_;
  http_t* http_;
  std::unique_ptr<Stall> stall_;  // where this job's connection says it gave up waiting
  const Destination destination_;
  const std::string title_;
  int job_ = 0;
  PageShape shape_;
  TextEncoding encoding_ = TextEncoding::kSingleByte;
  PrintText text_;                    // a text job's conversion
  std::string converted_;             // a text job's block, converted
  std::unique_ptr<PdfDocument> pdf_;  // a PDF job's document
  bool pdfBegun_ = false;
  bool pdfDone_ = false;
};

}  // namespace

bool HasStateReason(std::string_view reasons, std::string_view prefix) {
  while (!reasons.empty()) {
    std::size_t comma = reasons.find(',');
    if (reasons.substr(0, comma).starts_with(prefix)) return true;
    if (comma == std::string_view::npos) break;
    reasons.remove_prefix(comma + 1);
  }
  return false;
}

std::optional<PrintFormat> ParsePrintFormat(const char* value) {
  if (value == nullptr || *value == '\0') return PrintFormat::kAuto;
  if (strcasecmp(value, "raw") == 0) return PrintFormat::kRaw;
  if (strcasecmp(value, "text") == 0) return PrintFormat::kText;
  if (strcasecmp(value, "pdf") == 0) return PrintFormat::kPdf;
  return std::nullopt;
}

std::unique_ptr<OutputChannel> OpenPrinterSpooler(std::string_view title, PrintFormat format,
                                                  const char* library) {
  const CupsApi cups = LoadCups(library);
  auto stall = std::make_unique<Stall>();
  Connection http(cups, Connect(cups, *stall));
  if (http.get() == nullptr) throw Failure("Device timeout", Operation::kOpenSpooler);
  Destination destination = CheckDestination(cups, http.get(), *stall, format);
  EndOrBreak(*stall);
  // The PDF module before the job: a listing that cannot be drawn makes none.
  if (destination.kind == JobKind::kPdf) {
    LoadPdfModule(kPdfOperations);
  }
  auto channel = std::make_unique<SpoolerJob>(cups, http.release(), std::move(stall),
                                              std::move(destination), std::string(title));
  channel->Open();
  return channel;
}

}  // namespace tav
