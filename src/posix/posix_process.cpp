#include "posix/posix_process.h"

#include <unistd.h>

#include "posix/io/fd_writer.h"
#include "posix/io/run_signals.h"
#include "posix/posix_platform.h"

namespace tav {

bool PosixProcess::WriteStandardOutput(std::string_view text) {
  return WriteAll(STDOUT_FILENO, text.data(), text.size()) == 0;
}

void PosixProcess::WriteStandardError(std::string_view text) {
  WriteAll(STDERR_FILENO, text.data(), text.size());
}

std::string PosixProcess::ConfigurationError() {
  return tav::ConfigurationError();
}

int PosixProcess::RunOnPlatform(const std::function<int(Services&)>& run) {
  int exitCode = 0;
  try {
    PosixPlatform platform;
    exitCode = run(platform.services());
  } catch (const EndBySignal&) {
    // The platform is gone: print job cancelled, terminal restored.
  }
  if (int signal = EndSignalPending()) EndProcessBySignal(signal);
  return exitCode;
}

}  // namespace tav
