// The help screen.
#pragma once

#include <string_view>
#include <vector>

#include "platform/console.h"

namespace tav {

// Writes the usage text, pauses, writes the support notice; the run then ends (exit 0).
void ShowHelp(Console& console);

// The help screen's lines without its pause: the usage text, then the support notice.
std::vector<std::string_view> HelpLines();

}  // namespace tav
