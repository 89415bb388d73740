// Runs the real program as a child process: arguments, environment, standard input bytes,
// and what it wrote to standard output, with its exit code.
#pragma once

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tav::testing {

struct ProgramRun {
  std::vector<std::string> arguments;    // after the program name
  std::vector<std::string> environment;  // "NAME=value", added to a small clean set
  std::string input;                     // standard input (a pipe); closed after it
  bool closeInput = false;               // run with standard input closed instead
  std::string inputFile;                 // or standard input redirected from this file
  std::string workingDirectory;          // empty: the test's own
  int timeoutSeconds = 20;
  bool fixedClock = true;  // run under faketime when it is installed
};

struct ProgramResult {
  int exitCode = -1;  // -1 when killed by a signal or the timeout
  int signal = 0;
  std::string output;  // standard output
  std::string errors;  // standard error
};

// Runs `path` (default: the built tav_lst) with no controlling terminal, TZ=UTC and the
// clock fixed at 1991-12-22 09:05:07 through faketime when it is installed.
ProgramResult RunProgram(const ProgramRun& run, const std::string& path = TAV_LST_PATH);

// True when faketime's preload library is installed.
bool HaveFakeTime();

// The whole console text of a run that lists the one file shown as `shown` to the printer
// file: the banner, the header text, the completion (redirected output, CR LF line ends).
std::string PrinterRunConsole(const std::string& shown);

// The whole printer file of a one-page listing of `lines` at /p's defaults (margin 10), the
// file dated 12-21-1991 17:33:00 as TempDir::Write dates it.
std::string OnePagePrinted(const std::string& shown, const std::vector<std::string>& lines);

// Whether `output` ends with the failure report of `message`: CR LF, the message, the
// module and the failing operation's fixed code "XXXX:XXXX", CR LF.
bool EndsWithReport(const std::string& output, const std::string& message);

}  // namespace tav::testing
