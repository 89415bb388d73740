#include "posix/printer/spooler_server.h"

#include <ctype.h>
#include <dlfcn.h>
#include <sys/socket.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "posix/io/run_signals.h"
#include "posix/io/standard_error_notes.h"
#include "posix/printer/printer_spooler.h"

namespace tav {
namespace spooler {
namespace {

// Long enough for a loaded print server on the network, short enough that a dead one
// is reported before the user gives up.
constexpr int kConnectTimeoutMs = 5000;
constexpr double kSliceSeconds = 0.2;

template <typename Function>
bool Bind(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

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
  if (stall.slices * kSliceSeconds >= stall.limitSeconds) {
    stall.happened = true;
    return 0;
  }
  return 1;
}

// What a cancel gets when the server has just stopped answering or the user is leaving: a
// server that answers at all takes a few milliseconds; the rest is said on standard error.
constexpr double kBriefSeconds = 0.4;

// Where the server is, as the user would name it.
std::string ServerName(const CupsApi& cups) {
  std::string server = cups.server();
  if (!server.empty() && server[0] != '/') server += ":" + std::to_string(cups.port());
  return server;
}

http_t* ConnectWithin(const CupsApi& cups, Stall& stall, int timeoutMs) {
  stall.server = ServerName(cups);
  http_t* http = cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1,
                              timeoutMs, nullptr);
  if (http != nullptr) cups.setTimeout(http, kSliceSeconds, KeepWaiting, &stall);
  return http;
}

// The Cancel-Job request written whole before its answer is awaited (within the
// connection's limit): a server that is only stalled finds it when it goes on, and
// cancels the job then.
ipp_status_t SendCancel(const CupsApi& cups, http_t* http, int job) {
  ipp_t* request = cups.newRequest(IPP_OP_CANCEL_JOB);
  const std::string uri = "ipp://localhost/jobs/" + std::to_string(job);
  cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
  cups.addString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cups.user());
  constexpr char kResource[] = "/jobs/";
  cups.clearFields(http);
  cups.setField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
  cups.setLength(http, cups.length(request));
  ipp_status_t status = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
  if (cups.post(http, kResource) == 0) {
    ipp_state_t state;
    do {
      state = cups.write(http, request);
    } while (state != IPP_STATE_DATA && state != IPP_STATE_ERROR);
    if (state == IPP_STATE_DATA) {
      if (ipp_t* response = cups.getResponse(http, kResource)) {
        status = cups.statusCode(response);
        cups.deleteIpp(response);
      }
    }
  }
  cups.deleteIpp(request);
  return status;
}

void NoteUnreachable(const std::string& server, bool running) {
  NoteForStandardError((running ? "the print server at " + server + " does not answer"
                                : "no print server is running at " + server) +
                       "; print to a file instead with TAV_LST_PRN=listing.pdf");
}

}  // namespace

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
      Bind(library, "cupsLastErrorString", cups.lastErrorString) &&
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
      Bind(library, "ippGetString", cups.getString) &&
      Bind(library, "pwgMediaForPWG", cups.mediaForPwg) &&
      Bind(library, "pwgMediaForLegacy", cups.mediaForLegacy) &&
      Bind(library, "pwgMediaForPPD", cups.mediaForPpd) &&
      Bind(library, "pwgMediaForSize", cups.mediaForSize) &&
      Bind(library, "ippNewRequest", cups.newRequest) &&
      Bind(library, "ippAddString", cups.addString) &&
      Bind(library, "ippAddInteger", cups.addInteger) && Bind(library, "cupsUser", cups.user) &&
      Bind(library, "httpClearFields", cups.clearFields) &&
      Bind(library, "httpSetField", cups.setField) &&
      Bind(library, "httpSetLength", cups.setLength) && Bind(library, "httpPost", cups.post) &&
      Bind(library, "ippLength", cups.length) && Bind(library, "ippWrite", cups.write) &&
      Bind(library, "cupsGetResponse", cups.getResponse) &&
      Bind(library, "ippGetStatusCode", cups.statusCode) &&
      Bind(library, "ippDelete", cups.deleteIpp);
  if (!complete) {
    dlclose(library);
    throw Failure("Device unavailable", Operation::kOpenSpooler);
  }
  return cups;
}

void EndOrBreak(const Stall& stall) {
  if (!stall.broken) return;
  ActOnSignals();
  throw BreakAtPause{};
}

http_t* Connect(const CupsApi& cups, Stall& stall) {
  const auto start = std::chrono::steady_clock::now();
  http_t* http = ConnectWithin(cups, stall, kConnectTimeoutMs);
  if (http == nullptr) {
    // A refused connection fails at once; one nobody takes, at the time limit.
    const auto waited = std::chrono::steady_clock::now() - start;
    NoteUnreachable(stall.server, waited >= std::chrono::milliseconds(kConnectTimeoutMs * 9 / 10));
  }
  return http;
}

void FailRequest(const Stall& stall, const char* message, Operation operation) {
  EndOrBreak(stall);
  if (stall.happened || std::string_view(message) == "Device timeout") {
    NoteUnreachable(stall.server, true);
    throw Failure("Device timeout", operation);
  }
  throw Failure(message, operation);
}

void NoteRefusal(const CupsApi& cups, const Stall& stall, const std::string& queue,
                 const JobOptions& sent) {
  const ipp_status_t status = cups.lastError();
  const char* said = cups.lastErrorString();
  if (stall.happened || stall.broken || status < IPP_STATUS_ERROR_BAD_REQUEST ||
      status >= IPP_STATUS_ERROR_INTERNAL || said == nullptr || *said == '\0') {
    return;
  }
  const std::string_view message = said;
  auto isWordByte = [](char c) {
    return isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
  };
  // The option whose name the message holds as a word of its own.
  auto named = [&](const std::string& name) {
    for (std::size_t at = message.find(name); at != std::string_view::npos;
         at = message.find(name, at + 1)) {
      const std::size_t end = at + name.size();
      if ((at == 0 || !isWordByte(message[at - 1])) &&
          (end == message.size() || !isWordByte(message[end]))) {
        return true;
      }
    }
    return false;
  };
  for (const auto& [name, value] : sent) {
    if (!name.empty() && named(name)) {
      NoteForStandardError("the print server refused the option " + name + "=" + value +
                           " (saved for " + queue + " with lpoptions): " + std::string(message));
      return;
    }
  }
  NoteForStandardError("the print server refused the job: " + std::string(message));
}

void CancelJob(const CupsApi& cups, const std::string& queue, int job, bool briefly) noexcept {
  Stall stall;
  if (briefly) stall.limitSeconds = kBriefSeconds;
  ipp_status_t status = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
  if (http_t* http = ConnectWithin(
          cups, stall, briefly ? static_cast<int>(kBriefSeconds * 1000) : kConnectTimeoutMs)) {
    status = briefly ? SendCancel(cups, http, job) : cups.cancelJob(http, queue.c_str(), job, 0);
    cups.close(http);
  }
  // A job that is gone or done already needs nothing more.
  if (status <= IPP_STATUS_OK_EVENTS_COMPLETE || status == IPP_STATUS_ERROR_NOT_FOUND ||
      status == IPP_STATUS_ERROR_NOT_POSSIBLE) {
    return;
  }
  const std::string name = queue + "-" + std::to_string(job);
  NoteForStandardError("print job " + name +
                       " may still be queued: the print server did not answer; once it does, "
                       "cancel it with: cancel " +
                       name);
}

}  // namespace spooler

bool HasStateReason(std::string_view reasons, std::string_view prefix) {
  while (!reasons.empty()) {
    std::size_t comma = reasons.find(',');
    if (reasons.substr(0, comma).starts_with(prefix)) return true;
    if (comma == std::string_view::npos) break;
    reasons.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace tav
