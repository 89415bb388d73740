#include "posix/printer/spooler_server.h"

#include <dlfcn.h>
#include <sys/socket.h>

#include <cstddef>
#include <string_view>

#include "platform/console.h"
#include "posix/io/run_signals.h"
#include "posix/printer/printer_spooler.h"

namespace tav {
namespace spooler {
namespace {

// Long enough for a loaded print server on the network, short enough that a dead one
// is reported before the user gives up.
constexpr int kConnectTimeoutMs = 5000;
// A server that takes the connection and then says nothing (hung, or not a print server at
// all) is given up after this long; libcups alone would wait a minute and more per request.
constexpr double kAnswerTimeoutSeconds = 30.0;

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
  if (stall.slices * kSliceSeconds >= kAnswerTimeoutSeconds) {
    stall.happened = true;
    return 0;
  }
  return 1;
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

void EndOrBreak(const Stall& stall) {
  if (!stall.broken) return;
  ActOnSignals();
  throw BreakAtPause{};
}

http_t* Connect(const CupsApi& cups, Stall& stall) {
  http_t* http = cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1,
                              kConnectTimeoutMs, nullptr);
  if (http != nullptr) cups.setTimeout(http, kSliceSeconds, KeepWaiting, &stall);
  return http;
}

void FailRequest(const Stall& stall, const char* message, Operation operation) {
  EndOrBreak(stall);
  throw Failure(stall.happened ? "Device timeout" : message, operation);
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
