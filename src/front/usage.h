// The usage text of --help: the Unix command line, as a Unix user looks for it first. The
// DOS help screen (/h) stays as it was.
#pragma once

#include <string_view>

namespace tav {

// The whole text, lines ended by LF, none wider than 79 columns.
std::string_view UsageText();

}  // namespace tav
