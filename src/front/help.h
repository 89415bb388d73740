// The help screen.
#pragma once

#include "platform/console.h"

namespace tav {

// Writes the usage text, pauses, writes the support notice and ends the program (exit 0).
[[noreturn]] void ShowHelp(Console& console);

}  // namespace tav
