// The program: banner, command line, options, prompt, help, the listing, the exit code.
#pragma once

#include <string>
#include <vector>

#include "front/command_line.h"
#include "platform/process.h"
#include "platform/services.h"

namespace tav {

// Runs the whole program on `arguments` (argv without the program name) and returns its
// exit code: 0 for every ordinary end, 255 after a failure stop, 2 when the devices refuse
// the device options (the line for standard error then goes to `errors`, if given).
int RunLister(const std::vector<std::string>& arguments, Services& services,
              std::string* errors = nullptr);
// The same for words already read, with the text for standard error added to `errors`.
// --help, --version, an unknown option word and a refused value are meant to be answered
// before (AnswerWithoutListing); given here, they go to the console.
int RunListerOn(const CommandLine& commandLine, Services& services, std::string& errors);

// The program in `process`, from its arguments (argv without the program name) to its exit
// code: --help, --version and an unknown option word answered on the standard streams, a
// configuration error on standard error (exit 2), else the run on the started platform.
int RunProgram(const std::vector<std::string>& arguments, Process& process);

}  // namespace tav
