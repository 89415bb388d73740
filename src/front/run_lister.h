// The program: banner, command line, options, prompt, help, the listing, the exit code.
#pragma once

#include <string>
#include <vector>

#include "front/command_line.h"
#include "platform/services.h"

namespace tav {

// Runs the whole program on `arguments` (argv without the program name) and returns its
// exit code: 0 for every ordinary end, 255 after a failure stop.
int RunLister(const std::vector<std::string>& arguments, Services& services);
// The same for words already read. --help, --version and an unknown option word are
// meant to be answered before (AnswerWithoutListing); given here, they go to the console.
int RunListerOn(const CommandLine& commandLine, Services& services);

}  // namespace tav
