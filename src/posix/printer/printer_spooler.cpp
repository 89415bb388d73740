#include "posix/printer/printer_spooler.h"

#include <cups/cups.h>
#include <dlfcn.h>
#include <strings.h>
#include <sys/socket.h>

#include <string>
#include <utility>

#include "platform/failure.h"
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
      Bind(library, "cupsFreeOptions", cups.freeOptions);
  if (!complete) {
    dlclose(library);
    throw Failure("Device unavailable", Operation::kOpenSpooler);
  }
  return cups;
}

// Set when libcups gave up waiting for the server: the request that then fails is
// reported as "Device timeout", whatever error libcups makes of it.
struct Stall {
  bool happened = false;
};

int GiveUpWaiting(http_t*, void* stall) {
  static_cast<Stall*>(stall)->happened = true;
  return 0;
}

// The server named by CUPS_SERVER, client.conf or the built-in default.
http_t* Connect(const CupsApi& cups, Stall& stall) {
  http_t* http = cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1,
                              kConnectTimeoutMs, nullptr);
  if (http != nullptr) cups.setTimeout(http, kAnswerTimeoutSeconds, GiveUpWaiting, &stall);
  return http;
}

// The failure of a request: "Device timeout" when the server stopped answering.
[[noreturn]] void FailRequest(const Stall& stall, const char* message, Operation operation) {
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

// Whether the destination prints the designed bytes as they are: a queue without a driver
// ("Local Raw Printer", or one that reports no media or no text/plain: neither the
// formats it takes nor its printer-type tell it apart) or the text-only driver, which
// passes text on unchanged. Every other destination lays out pages itself.
bool TakesRawBytes(const CupsApi& cups, http_t* http, cups_dest_t* dest) {
  const char* model = cups.getOption("printer-make-and-model", dest->num_options, dest->options);
  if (model != nullptr) {
    std::string_view name = model;
    constexpr std::string_view kTextOnly = "Generic Text-Only";
    if (name == "Local Raw Printer" ||
        strncasecmp(model, kTextOnly.data(), kTextOnly.size()) == 0) {
      return true;
    }
  }
  cups_dinfo_t* info = cups.copyDestInfo(http, dest);
  if (info == nullptr) return true;  // nothing known of it: the bytes as always
  ipp_attribute_t* media = cups.findDestSupported(http, dest, info, "media");
  bool raw = media == nullptr || cups.count(media) == 0 ||
             !cups.checkDestSupported(http, dest, info, "document-format", CUPS_FORMAT_TEXT);
  cups.freeDestInfo(info);
  return raw;
}

struct Destination {
  std::string name;
  bool raw;
};

// The default destination's queue name, once it is known to take a job now, and whether
// it takes raw bytes (asked only when `format` leaves it open).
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
  std::string name = dest->name;
  const char* reasons = cups.getOption("printer-state-reasons", dest->num_options, dest->options);
  const char* accepting =
      cups.getOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  bool paperOut = reasons != nullptr && HasStateReason(reasons, "media-empty");
  bool refusing = accepting != nullptr && std::string_view(accepting) == "false";
  bool raw = format == PrintFormat::kRaw || (format == PrintFormat::kAuto && !paperOut &&
                                             !refusing && TakesRawBytes(cups, http, dest));
  cups.freeDests(1, dest);
  if (paperOut) throw Failure("Out of paper", Operation::kOpenSpooler);
  if (refusing) throw Failure("Device I/O error", Operation::kOpenSpooler);
  return Destination{std::move(name), raw};
}

// The options of a text job: 10 characters to the inch and 6 lines, and half-inch top and
// bottom margins without side margins, put one listing page of the default length and up
// to 80 columns on each A4 or Letter sheet, no line wrapped (the queue's own margins wrap
// 78 columns on A4). The text is UTF-8: libcups states that charset with every request,
// and the spooler hands it to the text filter.
int TextJobOptions(const CupsApi& cups, cups_option_t** options) {
  int count = 0;
  *options = nullptr;
  static constexpr const char* kOptions[][2] = {
      {"cpi", "10"},       {"lpi", "6"},       {"page-left", "0"},
      {"page-right", "0"}, {"page-top", "36"}, {"page-bottom", "36"},
  };
  for (const auto& option : kOptions) count = cups.addOption(option[0], option[1], count, options);
  return count;
}

// One job with one document, raw or text, streamed in blocks over its own connection.
class SpoolerJob final : public PrinterChannel {
 public:
  SpoolerJob(const CupsApi& cups, http_t* http, std::unique_ptr<Stall> stall,
             std::string destination, int job, bool raw)
      : cups_(cups),
        http_(http),
        stall_(std::move(stall)),
        destination_(std::move(destination)),
        job_(job),
        raw_(raw) {}
  ~SpoolerJob() override {
    if (http_ != nullptr) Cancel();
  }

  void StartDocument(const std::string& title) {
    if (cups_.startDocument(http_, destination_.c_str(), job_, title.c_str(),
                            raw_ ? CUPS_FORMAT_RAW : CUPS_FORMAT_TEXT, 1) != HTTP_STATUS_CONTINUE) {
      FailRequest(*stall_, "Device I/O error", Operation::kOpenSpooler);
    }
  }

  void SetTextEncoding(TextEncoding encoding) override { text_.SetEncoding(encoding); }

  void Close() override {
    Flush();
    if (!raw_) {
      text_.Finish(converted_);
      Send(converted_);
    }
    if (cups_.finishDocument(http_, destination_.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
      FailRequest(*stall_, "Device I/O error", Operation::kCloseSpooler);
    }
    cups_.close(http_);
    http_ = nullptr;
  }

 private:
  void Deliver(std::string_view block) override {
    if (raw_) {
      Send(block);
    } else {
      text_.Convert(block, converted_);
      Send(converted_);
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
    cups_.close(http_);
    http_ = nullptr;
    Stall stall;
    if (http_t* http = Connect(cups_, stall)) {
      cups_.cancelJob(http, destination_.c_str(), job_, 0);
      cups_.close(http);
    }
  }

  const CupsApi cups_;
  http_t* http_;
  std::unique_ptr<Stall> stall_;  // where this job's connection says it gave up waiting
  const std::string destination_;
  const int job_;
  const bool raw_;
  PrintText text_;         // a text job's conversion
  std::string converted_;  // a text job's block, converted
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
  return std::nullopt;
}

std::unique_ptr<OutputChannel> OpenPrinterSpooler(std::string_view title, PrintFormat format,
                                                  const char* library) {
  const CupsApi cups = LoadCups(library);
  auto stall = std::make_unique<Stall>();
  Connection http(cups, Connect(cups, *stall));
  if (http.get() == nullptr) throw Failure("Device timeout", Operation::kOpenSpooler);
  Destination destination = CheckDestination(cups, http.get(), *stall, format);
  std::string name(title);
  cups_option_t* options = nullptr;
  int count = destination.raw ? 0 : TextJobOptions(cups, &options);
  int job = cups.createJob(http.get(), destination.name.c_str(), name.c_str(), count, options);
  if (options != nullptr) cups.freeOptions(count, options);
  if (job == 0) FailRequest(*stall, "Device I/O error", Operation::kOpenSpooler);
  auto channel = std::make_unique<SpoolerJob>(cups, http.release(), std::move(stall),
                                              std::move(destination.name), job, destination.raw);
  channel->StartDocument(name);
  return channel;
}

}  // namespace tav
