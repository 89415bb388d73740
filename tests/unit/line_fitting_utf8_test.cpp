// Fitting and splitting the lines of a UTF-8 file: positions and widths are display
// columns, and a cut never falls inside a character or before the marks after it.
#include <gtest/gtest.h>

#include "listing/line_fitting.h"
#include "support/engine_harness.h"
#include "support/repeat.h"

namespace tav::testing {
namespace {

const std::string kE = "\xC3\xA9";                  // é, one column
const std::string kDash = "\xE2\x80\x94";           // —, one column
const std::string kHan = "\xE4\xB8\xAD";            // 中, two columns
const std::string kSmile = "\xF0\x9F\x98\x80";      // an emoji, two columns
const std::string kAcute = "\xCC\x81";              // a combining mark, no column
const std::string kZeroSpace = "\xE2\x80\x8B";      // zero width space, no column
const std::string kByteOrderMark = "\xEF\xBB\xBF";  // U+FEFF, no column

struct SplitCase {
  const char* name;
  std::string text;
  std::vector<std::string> segments;
  bool cLanguage = false;
  int lineWidth = 80;
  int leftMargin = 0;
  int autoIndent = 1;
};

std::vector<std::string> Segments(const SplitCase& c) {
  EngineHarness h;
  if (c.cLanguage) SelectCLanguage(h.settings);
  h.settings.lineWidth = c.lineWidth;
  h.settings.leftMargin = c.leftMargin;
  h.settings.autoIndent = c.autoIndent;
  h.SetText(c.text);
  auto context = h.Context();
  context.utf8 = true;
  PrintSegments(context, "");
  return h.Lines();
}

void PrintTo(const SplitCase& c, std::ostream* os) {
  *os << c.name;
}

class Utf8SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Utf8SplitTest, Segments) {
  EXPECT_EQ(Segments(GetParam()), GetParam().segments);
}

// Defaults: numbers on, width 80, so 70 columns for the text; a text fits below 70.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8SplitTest,
    ::testing::Values(
        SplitCase{"LatinFitsByColumnsNotBytes", Times(kE, 69), {Times(kE, 69)}},
        SplitCase{"LatinCutHardAtSeventyColumns", Times(kE, 100), {Times(kE, 70), Times(kE, 30)}},
        SplitCase{"DashesCountOneColumn", Times(kDash, 75), {Times(kDash, 70), Times(kDash, 5)}},
        SplitCase{"WideFitBelowTheWidth", "a" + Times(kHan, 34), {"a" + Times(kHan, 34)}},
        SplitCase{"WideCutHard", Times(kHan, 40), {Times(kHan, 35), Times(kHan, 5)}},
        // The 35th character would take columns 70 and 71: it begins the continuation.
        SplitCase{"WideAcrossTheWidthMovesOn",
                  "a" + Times(kHan, 40),
                  {"a" + Times(kHan, 34), Times(kHan, 6)}},
        SplitCase{"EmojiAcrossTheWidthMovesOn",
                  "a" + Times(kSmile, 40),
                  {"a" + Times(kSmile, 34), Times(kSmile, 6)}},
        SplitCase{"MarksStayWithTheirCharacter",
                  Times("e" + kAcute, 80),
                  {Times("e" + kAcute, 70), Times("e" + kAcute, 10)}},
        SplitCase{"MarksOnTheBlankCutAtStayOnTheSegment",
                  Times("X", 67) + " " + kAcute + Times("Y", 40),
                  {Times("X", 67) + " " + kAcute, Times("Y", 40)}},
        SplitCase{"BlankRightAfterAWideCharacter",
                  Times(kHan, 34) + " " + Times(kHan, 10),
                  {Times(kHan, 34) + " ", Times(kHan, 10)}},
        SplitCase{"BreakAfterRightAfterAWideCharacter",
                  Times(kHan, 34) + "," + Times(kHan, 10),
                  {Times(kHan, 34) + ",", Times(kHan, 10)}},
        SplitCase{"BreakBeforeAfterWideCharacters",
                  Times(kHan, 30) + "(" + Times(kHan, 10),
                  {Times(kHan, 30), "(" + Times(kHan, 10)}},
        // "%" breaks after it in BASIC, before it in C.
        SplitCase{"BasicSetAmongWide",
                  Times(kHan, 32) + "%" + Times(kHan, 10),
                  {Times(kHan, 32) + "%", Times(kHan, 10)}},
        SplitCase{"CSetAmongWide",
                  Times(kHan, 32) + "%" + Times(kHan, 10),
                  {Times(kHan, 32), "%" + Times(kHan, 10)},
                  true},
        SplitCase{"IndentationRunBeforeWide",
                  "    " + Times(kHan, 50),
                  {"    " + Times(kHan, 33), "    " + Times(kHan, 17)}},
        // The run's last blank carries a mark: it stays out of the run, a blank to cut
        // after, and its mark goes with it.
        SplitCase{"MarkOnTheRunsLastBlank",
                  "   " + kAcute + Times("Z", 100),
                  {"   " + kAcute, "  " + Times("Z", 68), "  " + Times("Z", 32)}},
        // A text that begins with characters of no width: they take no column, so a
        // break-before character after them stands in the first column, and a cut before it
        // is none (the text is cut hard, as the same text without them).
        SplitCase{"ZeroWidthStartThenABreakBefore",
                  kZeroSpace + kByteOrderMark + "(" + Times("s", 100),
                  {kZeroSpace + kByteOrderMark + "(" + Times("s", 69), Times("s", 31)}},
        SplitCase{"MarkAtTheStartThenABreakBefore",
                  kAcute + "*" + Times("s", 100),
                  {kAcute + "*" + Times("s", 69), Times("s", 31)}},
        SplitCase{"WithoutIndentation",
                  "    " + Times(kHan, 50),
                  {"    ", Times(kHan, 35), Times(kHan, 15)},
                  false,
                  80,
                  0,
                  0},
        // Bytes that look like parts of characters but are not: one column each.
        SplitCase{"StrayContinuationBytesOneColumnEach",
                  Times("a", 60) + Times("\x80", 20),
                  {Times("a", 60) + Times("\x80", 10), Times("\x80", 10)}},
        SplitCase{"CutSequencesOneColumnEachByte",
                  Times("a", 60) + Times("\xE4\xB8", 10),
                  {Times("a", 60) + Times("\xE4\xB8", 5), Times("\xE4\xB8", 5)}},
        SplitCase{"OverlongOneColumnEachByte",
                  Times("a", 60) + Times("\xE0\x80\x80", 4),
                  {Times("a", 60) + Times("\xE0\x80\x80", 3) + "\xE0",
                   "\x80\x80" + Times("\xE0\x80\x80", 0)}},
        SplitCase{"InvalidBytesOneColumnEach",
                  Times("\xFF", 100),
                  {Times("\xFF", 70), Times("\xFF", 30)}},
        // /W40 /M5: 25 columns for the text.
        SplitCase{"NarrowWidthAndMargin",
                  Times(kHan, 20),
                  {Times(kHan, 12), Times(kHan, 8)},
                  false,
                  40,
                  5},
        SplitCase{"NarrowWidthLatinWords",
                  "caf" + kE + " na" + Times(kE, 10) + " " + Times(kE, 20),
                  {"caf" + kE + " na" + Times(kE, 10) + " ", Times(kE, 20)},
                  false,
                  40,
                  5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8SplitTest, SingleByteFilesStillCountBytes) {
  // The same bytes in a file of single bytes: every byte is a column.
  EngineHarness h;
  h.SetText(Times(kE, 40));
  auto context = h.Context();
  PrintSegments(context, "");
  EXPECT_EQ(h.Lines(), (std::vector<std::string>{Times(kE, 35), Times(kE, 5)}));
}

}  // namespace
}  // namespace tav::testing
