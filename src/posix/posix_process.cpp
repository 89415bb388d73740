#include "posix/posix_process.h"

#include <errno.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include "posix/io/fd_writer.h"
#include "posix/io/run_signals.h"
#include "posix/io/standard_error_notes.h"
#include "posix/io/standard_streams.h"
#include "posix/posix_platform.h"

namespace tav {

PosixProcess::PosixProcess() {
  HoldClosedStandardStreams();
}

std::string PosixProcess::WriteStandardOutput(std::string_view text) {
  const int error = WriteAll(STDOUT_FILENO, text.data(), text.size());
  // A reader that stopped (`--help | head -1`) is no fault, as for any filter.
  if (error == EPIPE) EndProcessBySignal(SIGPIPE);
  if (error == 0) return {};
  return std::string("standard output cannot be written: ") + strerror(error);
}

void PosixProcess::WriteStandardError(std::string_view text) {
  WriteAll(STDERR_FILENO, text.data(), text.size());
}

std::string PosixProcess::ConfigurationError(OutputDevice listingDevice) {
  return tav::ConfigurationError(listingDevice);
}

int PosixProcess::RunOnPlatform(const std::function<int(Services&)>& run) {
  int exitCode = 0;
  std::string consoleFault;
  try {
    PosixPlatform platform;
    exitCode = run(platform.services());
    consoleFault = platform.ConsoleFault();
  } catch (const EndBySignal&) {
    // The platform is gone: print job cancelled, terminal restored.
  }
  WriteStandardError(TakeStandardErrorNotes());
  // An end signal, or a reader that went away, noticed or not on the way: the process ends
  // by it.
  if (int signal = EndSignalPending()) EndProcessBySignal(signal);
  if (!consoleFault.empty()) {
    WriteStandardError("tav_lst: " + consoleFault + "\n");
    return 255;
  }
  return exitCode;
}

}  // namespace tav
