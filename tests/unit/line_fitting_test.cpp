/*
 * Checks where a source line too long for the listing is cut and how its continuations begin. Each
 * test puts a text into an engine harness, calls FitOrSplit until it reports nothing more to
 * print, and compares the collected segments with pieces of the text. With the harness defaults
 * the text has 70 columns. The cases cover blanks, characters that break before or after
 * themselves, hard cuts, and the indentation repeated on continuations.
 */
#include "listing/line_fitting.h"

#include <gtest/gtest.h>

#include "support/engine_harness.h"

namespace tav::testing {
namespace {

// Splits `text` with FitOrSplit until nothing is left; returns the printed segments.
std::vector<std::string> Segments(EngineHarness& h, const std::string& text) {
  h.SetText(text);
  auto context = h.Context();
  do {
    // The flag is cleared before each call, so the loop goes on only if this call set it. Testing
    // it afterwards gives even a text that fits its one call.
    h.state.moreToPrint = false;
    FitOrSplit(context, "");
  } while (h.state.moreToPrint);
  return h.Lines();
}

std::string Words(int length) {
  std::string text;
  while (static_cast<int>(text.size()) < length) text += "WORD ";
  // The cut may fall inside a word, but the lengths used here, 90 and 120, are multiples of five
  // and end with a blank.
  return text.substr(0, length);
}

TEST(LineFittingTest, CutsAfterTheLastSpaceWithinTheWidth) {
  std::string text(100, 'X');
  // Columns count from 1, so column p is index p - 1. Of the four blanks the one at 68 is the last
  // within 70, which leaves 32 characters for the second segment.
  for (int p : {10, 30, 50, 68}) text[p - 1] = ' ';
  EngineHarness h;
  auto segments = Segments(h, text);
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[0], text.substr(0, 68));
  EXPECT_EQ(segments[1], text.substr(68));
}

TEST(LineFittingTest, FindsTheOneBlankAtEveryDistanceBackFromTheWidth) {
  // The search looks at several positions at once: a blank anywhere from the width down
  // to just above the indentation run is the cut, with and without a run.
  for (int indent : {0, 12}) {
    // The loop stops at indent + 2, because a blank at indent + 1 would only lengthen the run:
    // with 12 blanks of indentation, column 13 would become the thirteenth.
    for (int blank = 70; blank > indent + 1; --blank) {
      SCOPED_TRACE("indent " + std::to_string(indent) + ", blank at " + std::to_string(blank));
      std::string text = std::string(indent, ' ') + std::string(100 - indent, 'X');
      text[blank - 1] = ' ';
      EngineHarness h;
      auto segments = Segments(h, text);
      // Only a minimum is required: a cut near the start leaves more than one further segment,
      // such as 98 characters after a blank at column 2.
      ASSERT_GE(segments.size(), 2u);
      EXPECT_EQ(segments[0], text.substr(0, blank));
    }
  }
}

TEST(LineFittingTest, FindsTheOneBreakCharacterAtEveryDistanceBackFromTheWidth) {
  // The looks that find the break also tell the side of the cut: after a break-after
  // character, before a break-before one, at every distance back.
  for (const auto& [mark, cutsAfter] : {std::pair{',', true}, std::pair{'(', false}}) {
    for (int indent : {0, 12}) {
      for (int at = 70; at > indent + 1; --at) {
        SCOPED_TRACE(std::string("'") + mark + "' at " + std::to_string(at) + ", indent " +
                     std::to_string(indent));
        std::string text = std::string(indent, ' ') + std::string(100 - indent, 'X');
        text[at - 1] = mark;
        EngineHarness h;
        auto segments = Segments(h, text);
        ASSERT_GE(segments.size(), 2u);
        // For a mark at column 70, the comma ends a segment of 70 characters, while "(" leaves 69
        // and moves to the next line.
        EXPECT_EQ(segments[0], text.substr(0, cutsAfter ? at : at - 1));
      }
    }
  }
}

TEST(LineFittingTest, BreakBeforeCharacterStartsTheIndentedContinuation) {
  // Four blanks of indentation; the only delimiter among columns 61 to 70 is "(" at 66.
  std::string text = "    " + std::string(86, 'B');
  for (int p = 10; p <= 50; p += 10) text[p - 1] = ' ';
  text[66 - 1] = '(';
  EngineHarness h;
  auto segments = Segments(h, text);
  ASSERT_EQ(segments.size(), 2u);
  // The "(" at 66 wins over the blank at 50, which is farther from the width. The remaining 25
  // characters follow four repeated blanks.
  EXPECT_EQ(segments[0], text.substr(0, 65));
  EXPECT_EQ(segments[1], "    " + text.substr(65));
}

TEST(LineFittingTest, LettersOnlyAreCutHardAtTheAvailableWidth) {
  EngineHarness h;
  auto segments = Segments(h, std::string(90, 'L'));
  EXPECT_EQ(segments, (std::vector<std::string>{std::string(70, 'L'), std::string(20, 'L')}));
}

TEST(LineFittingTest, RepeatedGroupsSplitAtTheirBlanks) {
  std::string text = "Z = ";
  for (int i = 0; i < 16; ++i) text += "ABCDEFGHIJ + ";
  ASSERT_EQ(text.size(), 212u);
  EngineHarness h;
  auto segments = Segments(h, text);
  ASSERT_EQ(segments.size(), 4u);
  // The 4 leading characters and five groups of 13 make 69; a sixth group would not fit. Later
  // segments hold five groups, 65 characters, since six need 78.
  EXPECT_EQ(segments[0], text.substr(0, 69));
  std::string five;
  for (int i = 0; i < 5; ++i) five += "ABCDEFGHIJ + ";
  EXPECT_EQ(segments[1], five);
  EXPECT_EQ(segments[2], five);
  // The last segment comes out without its trailing blank, while the segments cut earlier keep
  // theirs.
  EXPECT_EQ(segments[3], "ABCDEFGHIJ +");
}

TEST(LineFittingTest, BreakAfterCharacterFollowedByBlankLeavesTheBlank) {
  // The colon stands exactly at column 70 and the blank at 71, beyond the width, so the cut
  // follows the colon and the blank opens the continuation.
  std::string text = std::string(69, 'A') + ": RETURN";
  EngineHarness h;
  auto segments = Segments(h, text);
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[0], std::string(69, 'A') + ":");
  EXPECT_EQ(segments[1], " RETURN");
}

TEST(LineFittingTest, WithoutAutoIndentContinuationsStartAtTheTextColumn) {
  EngineHarness h;
  // The six leading blanks must then not be repeated on the second segment.
  h.settings.autoIndent = false;
  std::string text = "      " + Words(90);
  auto segments = Segments(h, text);
  ASSERT_GE(segments.size(), 2u);
  EXPECT_NE(segments[1][0], ' ');
}

TEST(LineFittingTest, DelimiterSetsDependOnTheLanguage) {
  struct Row {
    const char* name;
    bool cLanguage;
    char delimiter;
    std::size_t firstLength;  // where the 100-letter text with the delimiter at 60 is cut
  } rows[] = {
      {"BASIC % is break-after", false, '%', 60},
      {"BASIC & is break-after", false, '&', 60},
      {"BASIC ! is break-after", false, '!', 60},
      {"C % is break-before", true, '%', 59},
      {"C & is break-before", true, '&', 59},
      {"C ! is break-before", true, '!', 59},
      {"both: ( is break-before", false, '(', 59},
      {"both: , is break-after", true, ',', 60},
      {"both: double quote is break-after first", true, '"', 60},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EngineHarness h;
    // Rows without this call use the BASIC set, which is the harness default.
    if (row.cLanguage) SelectCLanguage(h.settings);
    std::string text(100, 'Q');
    // Index 59 is column 60: a first segment of 60 includes the delimiter, one of 59 leaves it for
    // the continuation.
    text[59] = row.delimiter;
    auto segments = Segments(h, text);
    ASSERT_GE(segments.size(), 2u);
    EXPECT_EQ(segments[0].size(), row.firstLength);
  }
}

TEST(LineFittingTest, ContinuationKeepsTheIndentationOfItsLine) {
  EngineHarness h;
  std::string text = "        IF A THEN " + Words(120);
  auto segments = Segments(h, text);
  ASSERT_GE(segments.size(), 2u);
  for (std::size_t i = 1; i < segments.size(); ++i) {
    EXPECT_EQ(segments[i].substr(0, 8), "        ");
    // Exactly eight blanks are repeated: the ninth character must already be text. The limit of 70
    // includes that indentation.
    EXPECT_NE(segments[i][8], ' ');
    EXPECT_LE(segments[i].size(), 70u);
  }
}

}  // namespace
}  // namespace tav::testing
