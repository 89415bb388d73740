// The print server as the spooler's parts reach it: libcups loaded by its soname, one
// connection, the waits for the server's answers (the terminal watched, one time limit) and
// how a failed request is reported.
#pragma once

#include <cups/cups.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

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
  decltype(&cupsLastErrorString) lastErrorString;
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
  // The sizes of media names, whatever the queue knows.
  decltype(&pwgMediaForPWG) mediaForPwg;
  decltype(&pwgMediaForLegacy) mediaForLegacy;
  decltype(&pwgMediaForPPD) mediaForPpd;
  decltype(&pwgMediaForSize) mediaForSize;
  // A cancel sent by hand, so that its answer is awaited no longer than the caller allows
  // (cupsCancelJob2 waits a second more for a server that does not answer).
  decltype(&ippNewRequest) newRequest;
  decltype(&ippAddString) addString;
  decltype(&ippAddInteger) addInteger;
  decltype(&cupsUser) user;
  decltype(&httpClearFields) clearFields;
  decltype(&httpSetField) setField;
  decltype(&httpSetLength) setLength;
  decltype(&httpPost) post;
  decltype(&ippLength) length;
  decltype(&ippWrite) write;
  decltype(&cupsGetResponse) getResponse;
  decltype(&ippGetStatusCode) statusCode;
  decltype(&ippDelete) deleteIpp;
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
  // How long one wait may last. A server that takes the connection and then says nothing
  // (hung, or not a print server at all) is given up after this long; libcups alone would
  // wait a minute and more per request.
  double limitSeconds = 30;
  std::string server;  // where the server is, as a line for the user names it
};

// A connection to the server named by CUPS_SERVER, client.conf or the built-in default,
// its waits noted in `stall`; nullptr when the server cannot be reached, which is then
// said on standard error (not running, or not answering).
http_t* Connect(const CupsApi& cups, Stall& stall);

// Asks the server, over a connection of its own, to cancel `job` on `queue`. `briefly`:
// the server has just stopped answering, or the run is ending by a key or a signal, so it
// gets a moment rather than the whole time limit. A job the server could not be asked to
// cancel is named on standard error, with the command that cancels it.
void CancelJob(const CupsApi& cups, const std::string& queue, int job, bool briefly) noexcept;

// A break key or an end signal that came while libcups waited ends the run now.
void EndOrBreak(const Stall& stall);

// The failure of a request: "Device timeout" when the server stopped answering (said on
// standard error too).
[[noreturn]] void FailRequest(const Stall& stall, const char* message, Operation operation);

// The options a job is sent, by name and value.
using JobOptions = std::vector<std::pair<std::string, std::string>>;

// When the server refused the last request for what it was sent (its status a client
// error: "Bad copies value 0."), says so on standard error, naming the option of `sent`
// the server's message names; a refusal of a job on `queue` is then more than a bare
// "Device I/O error". Nothing when the server stalled or the user broke the wait.
void NoteRefusal(const CupsApi& cups, const Stall& stall, const std::string& queue,
                 const JobOptions& sent);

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
