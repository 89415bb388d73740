// What the program needs of its process around a listing run.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/services.h"

namespace tav {

// The process a run starts in: the standard streams for the answers that need no terminal
// (--help, --version, an unknown option word), the environment's settings, and the
// platform, which is started only for a run (it takes the terminal). The POSIX
// implementation is PosixProcess.
class Process {
 public:
  virtual ~Process() = default;
  // Writes `text` to standard output; empty, or what went wrong when it cannot be written
  // ("standard output cannot be written: ...").
  virtual std::string WriteStandardOutput(std::string_view text) = 0;
  // Writes `text` to standard error, as far as it can.
  virtual void WriteStandardError(std::string_view text) = 0;
  // A setting in the environment that no run can work with, as a message for standard
  // error, or empty. `listingDevice`: where the options send the listing (the screen when
  // they list nothing), as a device that the environment sends nowhere sensible is refused
  // only when it is used.
  virtual std::string ConfigurationError(OutputDevice listingDevice) = 0;
  // Starts the platform, runs `run` on its services and returns its exit code, the
  // platform put away (terminal restored, print job finished or cancelled). A run that a
  // signal ended does not return: the process ends by that signal. A console that could
  // not be written is said on standard error, and the exit code is then 255.
  virtual int RunOnPlatform(const std::function<int(Services&)>& run) = 0;
};

}  // namespace tav
