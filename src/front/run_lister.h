// The program: banner, command line, options, prompt, help, the listing, the exit code.
#pragma once

#include <string>
#include <vector>

#include "front/command_line.h"
#include "platform/process.h"
#include "platform/services.h"

namespace tav {

// Runs the whole program on `arguments` (argv without the program name) and returns its
// exit code: 0 for every ordinary end, 255 after a failure stop.
int RunLister(const std::vector<std::string>& arguments, Services& services);
// The same for words already read. --help, --version and an unknown option word are
// meant to be answered before (AnswerWithoutListing); given here, they go to the console.
int RunListerOn(const CommandLine& commandLine, Services& services);

// The program in `process`, from its arguments (argv without the program name) to its exit
// code: --help, --version and an unknown option word answered on the standard streams, a
// configuration error on standard error (exit 2), else the run on the started platform.
int RunProgram(const std::vector<std::string>& arguments, Process& process);

}  // namespace tav
