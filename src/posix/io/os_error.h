// The failure messages of operating-system errors.
#pragma once

#include <string>

namespace tav {

// Opening a file (the input file, or the printer path): the message of `error` (an errno).
std::string OpenFailureMessage(int error);
// Reading the input file.
std::string ReadFailureMessage(int error);
// Writing to a printer path.
std::string WriteFailureMessage(int error);

}  // namespace tav
