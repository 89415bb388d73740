#include "posix/printer/printer_spooler.h"

#include <cups/cups.h>
#include <dlfcn.h>
#include <sys/socket.h>

#include <string>
#include <utility>

#include "platform/failure.h"
#include "posix/printer/printer_channel.h"

namespace tav {
namespace {

// Long enough for a loaded print server on the network, short enough that a dead one
// is reported before the user gives up.
constexpr int kConnectTimeoutMs = 5000;

// The few libcups calls used. libcups pulls in TLS, Kerberos and DNS-SD libraries, so it
// is looked up at run time and only by a listing that goes to the spooler.
struct CupsApi {
  decltype(&cupsServer) server;
  decltype(&ippPort) port;
  decltype(&cupsEncryption) encryption;
  decltype(&httpConnect2) connect;
  decltype(&httpClose) close;
  decltype(&cupsLastError) lastError;
  decltype(&cupsGetNamedDest) getNamedDest;
  decltype(&cupsGetOption) getOption;
  decltype(&cupsFreeDests) freeDests;
  decltype(&cupsCreateJob) createJob;
  decltype(&cupsStartDocument) startDocument;
  decltype(&cupsWriteRequestData) writeRequestData;
  decltype(&cupsFinishDocument) finishDocument;
  decltype(&cupsCancelJob2) cancelJob;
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
  bool complete = Bind(library, "cupsServer", cups.server) && Bind(library, "ippPort", cups.port) &&
                  Bind(library, "cupsEncryption", cups.encryption) &&
                  Bind(library, "httpConnect2", cups.connect) &&
                  Bind(library, "httpClose", cups.close) &&
                  Bind(library, "cupsLastError", cups.lastError) &&
                  Bind(library, "cupsGetNamedDest", cups.getNamedDest) &&
                  Bind(library, "cupsGetOption", cups.getOption) &&
                  Bind(library, "cupsFreeDests", cups.freeDests) &&
                  Bind(library, "cupsCreateJob", cups.createJob) &&
                  Bind(library, "cupsStartDocument", cups.startDocument) &&
                  Bind(library, "cupsWriteRequestData", cups.writeRequestData) &&
                  Bind(library, "cupsFinishDocument", cups.finishDocument) &&
                  Bind(library, "cupsCancelJob2", cups.cancelJob);
  if (!complete) {
    dlclose(library);
    throw Failure("Device unavailable", Operation::kOpenSpooler);
  }
  return cups;
}

// The server named by CUPS_SERVER, client.conf or the built-in default.
http_t* Connect(const CupsApi& cups) {
  return cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1,
                      kConnectTimeoutMs, nullptr);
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

// The default destination's queue name, once it is known to take a job now.
std::string CheckDestination(const CupsApi& cups, http_t* http) {
  cups_dest_t* dest = cups.getNamedDest(http, nullptr, nullptr);
  if (dest == nullptr) {
    ipp_status_t status = cups.lastError();
    const char* message = status == IPP_STATUS_ERROR_NOT_FOUND             ? "Device unavailable"
                          : status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ? "Device timeout"
                                                                           : "Device I/O error";
    throw Failure(message, Operation::kOpenSpooler);
  }
  std::string name = dest->name;
  const char* reasons = cups.getOption("printer-state-reasons", dest->num_options, dest->options);
  const char* accepting =
      cups.getOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  bool paperOut = reasons != nullptr && HasStateReason(reasons, "media-empty");
  bool refusing = accepting != nullptr && std::string_view(accepting) == "false";
  cups.freeDests(1, dest);
  if (paperOut) throw Failure("Out of paper", Operation::kOpenSpooler);
  if (refusing) throw Failure("Device I/O error", Operation::kOpenSpooler);
  return name;
}

// One job with one raw document, streamed in blocks over its own connection.
class SpoolerJob final : public PrinterChannel {
 public:
  SpoolerJob(const CupsApi& cups, http_t* http, std::string destination, int job)
      : cups_(cups), http_(http), destination_(std::move(destination)), job_(job) {}
  ~SpoolerJob() override {
    if (http_ != nullptr) Cancel();
  }

  void StartDocument(const std::string& title) {
    if (cups_.startDocument(http_, destination_.c_str(), job_, title.c_str(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
      throw Failure("Device I/O error", Operation::kOpenSpooler);
    }
  }

  void Close() override {
    Flush();
    if (cups_.finishDocument(http_, destination_.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
      throw Failure("Device I/O error", Operation::kCloseSpooler);
    }
    cups_.close(http_);
    http_ = nullptr;
  }

 private:
  void Deliver(std::string_view block) override {
    if (cups_.writeRequestData(http_, block.data(), block.size()) != HTTP_STATUS_CONTINUE) {
      throw Failure("Device I/O error", Operation::kWriteSpooler);
    }
  }

  // A failure stop: nothing of a half-made listing is printed. The document request is
  // still open on this connection, so it is dropped and the job cancelled over a new one.
  void Cancel() noexcept {
    cups_.close(http_);
    http_ = nullptr;
    if (http_t* http = Connect(cups_)) {
      cups_.cancelJob(http, destination_.c_str(), job_, 0);
      cups_.close(http);
    }
  }

  const CupsApi cups_;
  http_t* http_;
  const std::string destination_;
  const int job_;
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

std::unique_ptr<OutputChannel> OpenPrinterSpooler(std::string_view title, const char* library) {
  const CupsApi cups = LoadCups(library);
  Connection http(cups, Connect(cups));
  if (http.get() == nullptr) throw Failure("Device timeout", Operation::kOpenSpooler);
  std::string destination = CheckDestination(cups, http.get());
  std::string name(title);
  int job = cups.createJob(http.get(), destination.c_str(), name.c_str(), 0, nullptr);
  if (job == 0) throw Failure("Device I/O error", Operation::kOpenSpooler);
  auto channel = std::make_unique<SpoolerJob>(cups, http.release(), std::move(destination), job);
  channel->StartDocument(name);
  return channel;
}

}  // namespace tav
