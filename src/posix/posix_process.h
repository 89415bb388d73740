// The program's POSIX process: standard streams, environment and the platform of a run.
#pragma once

#include "platform/process.h"

namespace tav {

class PosixProcess final : public Process {
 public:
  bool WriteStandardOutput(std::string_view text) override;
  void WriteStandardError(std::string_view text) override;
  // An unknown TAV_LST_FORMAT (ConfigurationError in posix_platform.h).
  std::string ConfigurationError() override;
  // Runs on a PosixPlatform. SIGTERM and SIGHUP unwind the run (EndBySignal) so that the
  // platform's destructors cancel a print job and restore the terminal; the process then
  // ends by the same signal, noticed on the way or not.
  int RunOnPlatform(const std::function<int(Services&)>& run) override;
};

}  // namespace tav
