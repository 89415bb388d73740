// The program's POSIX process: standard streams, environment and the platform of a run.
#pragma once

#include "platform/process.h"

namespace tav {

class PosixProcess final : public Process {
 public:
  // Holds the standard streams that were closed at the start (HoldClosedStandardStreams).
  PosixProcess();
  // A reader that went away (EPIPE) ends the process as SIGPIPE does a filter.
  std::string WriteStandardOutput(std::string_view text) override;
  void WriteStandardError(std::string_view text) override;
  // An unknown TAV_LST_FORMAT, a PDF for the terminal (ConfigurationError in
  // posix_platform.h).
  std::string ConfigurationError(OutputDevice listingDevice) override;
  // Runs on a PosixPlatform. SIGTERM and SIGHUP unwind the run (EndBySignal) so that the
  // platform's destructors cancel a print job and restore the terminal; the process then
  // ends by the same signal, noticed on the way or not. A console that could not be
  // written is said in one line on standard error, with exit code 255.
  int RunOnPlatform(const std::function<int(Services&)>& run) override;
};

}  // namespace tav
