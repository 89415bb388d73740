#include <errno.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "front/command_line.h"
#include "front/run_lister.h"
#include "posix/io/run_signals.h"
#include "posix/posix_platform.h"

namespace {

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  tav::CommandLine commandLine = tav::ReadCommandLine(arguments);
  // --help, --version and an unknown option word are answered on the standard streams
  // before the terminal is touched.
  if (std::optional<tav::PlainAnswer> answer = tav::AnswerWithoutListing(commandLine)) {
    bool written = WriteAll(STDOUT_FILENO, answer->output);
    WriteAll(STDERR_FILENO, answer->errors);
    if (!written) {
      WriteAll(STDERR_FILENO, "tav_lst: standard output cannot be written\n");
      return 255;
    }
    return answer->exitCode;
  }
  if (std::string error = tav::ConfigurationError(); !error.empty()) {
    WriteAll(STDERR_FILENO, "tav_lst: " + error + "\n");
    return 2;
  }
  int exitCode = 0;
  try {
    tav::PosixPlatform platform;
    exitCode = tav::RunListerOn(commandLine, platform.services());
  } catch (const tav::EndBySignal&) {
    // The platform is gone: print job cancelled, terminal restored.
  }
  // SIGTERM or SIGHUP, noticed or not on the way: the process ends by it.
  if (int signal = tav::EndSignalPending()) tav::EndProcessBySignal(signal);
  return exitCode;
}
