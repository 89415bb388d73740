/*
 * Holds the help screen as two fixed blocks of text, the usage and the support notice, and hands
 * them out in two ways. ShowHelp writes them to a console with a pause between the blocks, while
 * HelpLines gives the same lines in the same order as data and needs no console. Both read the
 * same arrays, so a changed line shows up in both.
 */
#include "front/help.h"

#include <iterator>

namespace tav {
namespace {

constexpr const char* kUsage[] = {
    "-----------------------HELP TAV Source Lister-------------------------",
    "Syntax:         tav_lst [filename] [options]",
    "Where:",
    "  filename is optional, the program will prompt if not entered.",
    "           The filename should contain the full path if not in the",
    "           current default directory.",
    "  options: ",
    "    /h   = display this help screen -- overrides all other options",
    "    /nol = no line numbers or level numbers displayed",
    "    /p   = print file listing on PRN, default is SCRN:",
    "    /lc  = use C Language delimiters, default is BASIC ",
    "    /off = disable automatic indentation on line split",
    "    /w [length] = set maximum line width to [length] characters ",
    "    /b [length] = set maximum number of lines per page to [length]",
    "    /m [length] = set left margin to [length] characters",
    "",
};

constexpr const char* kSupportNotice[] = {
    "",
    "",
    "",
    "",
    "",
    "                   The tav_lst developers",
    "                   Source Listing Lane 1",
    "                   Listington",
    "",
    "In return, you will receive a copy of the most recent version, along with",
    "some related utilities and information about other TAV products.  Please",
    "specify the version (1.01) & whether you want 5 1/4 or 3 1/2 inch diskettes.",
    "",
};

}  // namespace

void ShowHelp(Console& console) {
  for (const char* line : kUsage) console.WriteLine(line);
  console.PauseScreen();
  for (const char* line : kSupportNotice) console.WriteLine(line);
}

// The views point into the string literals above, which last as long as the program, so the result
// may be kept after the call; the vector itself is built anew each time.
std::vector<std::string_view> HelpLines() {
  std::vector<std::string_view> lines(std::begin(kUsage), std::end(kUsage));
  lines.insert(lines.end(), std::begin(kSupportNotice), std::end(kSupportNotice));
  return lines;
}

}  // namespace tav
