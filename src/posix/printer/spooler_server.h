// The print server as the spooler's parts reach it: libcups loaded by its soname, one
// connection, the waits for the server's answers (the terminal watched, one time limit) and
// how a failed request is reported.
#pragma once

#include <cups/cups.h>

#include <chrono>

#include "platform/failure.h"

namespace tav::spooler {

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

// Opens libcups by `soname` and looks up its calls; "Device unavailable" when it is missing
// or lacks one. The library stays loaded for the rest of the run.
CupsApi LoadCups(const char* soname);

// How the waits of one connection for the server went. libcups asks KeepWaiting every
// slice of a wait; the terminal's keys are watched meanwhile. `happened`: the server did not
// answer within the time limit, and the request that then fails is reported as
// "Device timeout", whatever error libcups makes of it; `broken`: a break key or an end
// signal came, and the request is given up for it.
struct Stall {
  bool happened = false;
  bool broken = false;
  int slices = 0;  // of the current wait
  std::chrono::steady_clock::time_point lastSlice;
};

// A connection to the server named by CUPS_SERVER, client.conf or the built-in default,
// its waits noted in `stall`; nullptr when the server cannot be reached.
http_t* Connect(const CupsApi& cups, Stall& stall);

// A break key or an end signal that came while libcups waited ends the run now.
void EndOrBreak(const Stall& stall);

// The failure of a request: "Device timeout" when the server stopped answering.
[[noreturn]] void FailRequest(const Stall& stall, const char* message, Operation operation);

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

}  // namespace tav::spooler
