// Small files whose listing shows one rule at the edge where its code decides, through the
// real program and its printer file: a mark after leading tabs, blanks after a tab, a
// tab past the reader's first look, bytes that only look like UTF-8, and a file name that
// is nothing but option keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/repeat.h"
#include "support/run_program.h"

namespace tav::testing {
namespace {

const std::string kMargin(10, ' ');

// A listing line of /p's page: the margin, the number prefix or the continuation's.
std::string Numbered(int number, const std::string& text) {
  const std::string digits = std::to_string(number);
  return kMargin + std::string(5 - digits.size(), ' ') + digits + "  0: " + text + "\r\n";
}
std::string Continued(const std::string& text) {
  return kMargin + "       +: " + text + "\r\n";
}
// The printer file of a one-page listing of `shown` whose listing lines are `lines`.
std::string Printed(const std::string& shown, const std::string& lines) {
  return kMargin + "Page   1  " + shown + "  12-22-1991 09:05:07\r\n\r\n" + kMargin +
         "File Date & Time = 12-21-1991, 17:33:00\r\n\r\n" + lines + "\f\r\n";
}

struct Case {
  const char* name;
  std::string file;  // its name in the directory
  std::string bytes;
  std::vector<std::string> arguments;
  std::string shown;
  std::string printed;  // the printer file's listing lines
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class ListingEdgesTest : public ::testing::TestWithParam<Case> {};

TEST_P(ListingEdgesTest, PrintsExactly) {
  const Case& c = GetParam();
  TempDir dir;
  dir.Write(c.file, c.bytes);
  const std::string printer = dir.path() + "/printer.prn";
  ProgramRun run;
  run.arguments = c.arguments;
  run.workingDirectory = dir.path();
  run.environment = {"TAV_LST_PRN=" + printer};
  const ProgramResult result = RunProgram(run);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, PrinterRunConsole(c.shown));
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(ReadFile(printer), Printed(c.shown, c.printed));
}

const std::string kLetters = Times("abcdefghij", 8);
const std::string kTabXY = "\tX" + std::string(15, ' ') + "Y";
const std::string kTabPast = "\t" + std::string(63, 'L') + "\tX";

// /p: 78 columns, 58 of them for the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListingEdgesTest,
    ::testing::Values(
        // The tab is the indentation, and its last blank carries the mark: the line is cut
        // after that blank, and the mark stays on it, not on the continuation.
        Case{"AMarkAfterATabStaysWithItsBlank",
             "mark.bas",
             "\t\xCC\x81" + kLetters + "\n",
             {"mark.bas", "/p"},
             "MARK.BAS",
             Numbered(1, "  \xCC\x81") + Continued(" " + kLetters.substr(0, 57)) +
                 Continued(" " + kLetters.substr(57))},
        // Sixteen bytes after a leading tab, the first not a blank: no blank of them is
        // taken for indentation. Listed by the lean loop, and the whole way (in the
        // block's last 64 bytes).
        Case{"BlanksAfterATabAfterItsText",
             "blanks.bas",
             "10 REM\n" + kTabXY + "\n" + std::string(40, 'E') + "\n" + kTabXY + "\n20 END\n",
             {"blanks.bas", "/p"},
             "BLANKS.BAS",
             Numbered(1, "10 REM") + Numbered(2, "  X" + std::string(15, ' ') + "Y") +
                 Numbered(3, std::string(40, 'E')) +
                 Numbered(4, "  X" + std::string(15, ' ') + "Y") + Numbered(5, "20 END")},
        // A line that begins a 64-byte look with a tab, and whose other tab lies past that
        // look: a tab inside the line, expanded, not the indentation's. Listed the whole
        // way (after the form feed that ends the first line) and by the lean loop.
        Case{"ATabPastTheFirstLookIsExpanded",
             "tabs.bas",
             "10 REM " + std::string(55, 'F') + "\f\n" + kTabPast + "\n" + kTabPast + "\n20 END\n",
             {"tabs.bas", "/w132", "/p"},
             "TABS.BAS",
             Numbered(1, "10 REM " + std::string(55, 'F') + " ") + "\f\r\n" + kMargin +
                 "Page   2  TABS.BAS  12-22-1991 09:05:07\r\n\r\n" +
                 Numbered(2, "  " + std::string(63, 'L') + "  X") +
                 Numbered(3, "  " + std::string(63, 'L') + "  X") + Numbered(4, "20 END")},
        // C3 7F is no character (7F is no continuation byte): a file of single bytes, its
        // 87 bytes split as bytes.
        Case{"ALeadBeforeDelIsNoCharacter",
             "del.bas",
             "10 REM " + Times("\xC3\x7F", 40) + "\n",
             {"del.bas", "/p"},
             "DEL.BAS",
             Numbered(1, "10 REM ") + Continued(Times("\xC3\x7F", 29)) +
                 Continued(Times("\xC3\x7F", 11))},
        // A file named as an option key is read with a "/" only: "xp" is a file.
        Case{"AFileNamedLikeAnOptionKey",
             "xp",
             "10 PRINT\n",
             {"xp", "/p"},
             "XP",
             Numbered(1, "10 PRINT")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tav::testing
