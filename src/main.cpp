#include <errno.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "front/command_line.h"
#include "front/run_lister.h"
#include "posix/io/run_signals.h"
#include "posix/io/standard_streams.h"
#include "posix/posix_platform.h"

namespace {

// Returns 0 or the errno of the write that failed.
int WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// The one line that tells the user the console's text was lost; the exit status says it too.
int SayConsoleFault(const std::string& fault) {
  WriteAll(STDERR_FILENO, "tav_lst: " + fault + "\n");
  return 255;
}

}  // namespace

int main(int argc, char** argv) {
  tav::HoldClosedStandardStreams();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  tav::CommandLine commandLine = tav::ReadCommandLine(arguments);
  // --help, --version and an unknown option word are answered on the standard streams
  // before the terminal is touched.
  if (std::optional<tav::PlainAnswer> answer = tav::AnswerWithoutListing(commandLine)) {
    int error = WriteAll(STDOUT_FILENO, answer->output);
    WriteAll(STDERR_FILENO, answer->errors);
    // A reader that stopped (`--help | head -1`) is no fault, as for any filter.
    if (error == EPIPE) tav::EndProcessBySignal(SIGPIPE);
    if (error != 0)
      return SayConsoleFault(std::string("standard output cannot be written: ") + strerror(error));
    return answer->exitCode;
  }
  if (std::string error = tav::ConfigurationError(); !error.empty()) {
    WriteAll(STDERR_FILENO, "tav_lst: " + error + "\n");
    return 2;
  }
  int exitCode = 0;
  std::string consoleFault;
  try {
    tav::PosixPlatform platform;
    exitCode = tav::RunListerOn(commandLine, platform.services());
    consoleFault = platform.ConsoleFault();
  } catch (const tav::EndBySignal&) {
    // The platform is gone: print job cancelled, terminal restored.
  }
  // An end signal, or a reader that went away, noticed or not on the way: the process
  // ends by it.
  if (int signal = tav::EndSignalPending()) tav::EndProcessBySignal(signal);
  if (!consoleFault.empty()) return SayConsoleFault(consoleFault);
  return exitCode;
}
