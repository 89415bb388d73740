#include <string>
#include <vector>

#include "front/run_lister.h"
#include "posix/io/run_signals.h"
#include "posix/posix_platform.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  int exitCode = 0;
  try {
    tav::PosixPlatform platform;
    exitCode = tav::RunLister(arguments, platform.services());
  } catch (const tav::EndBySignal&) {
    // The platform is gone: print job cancelled, terminal restored.
  }
  // SIGTERM or SIGHUP, noticed or not on the way: the process ends by it.
  if (int signal = tav::EndSignalPending()) tav::EndProcessBySignal(signal);
  return exitCode;
}
