// Fitting and splitting as one table: each case a text, the settings it runs under and the
// whole list of segments printed for it, blanks included.
#include <gtest/gtest.h>

#include "listing/line_fitting.h"
#include "support/engine_harness.h"

namespace tav::testing {
namespace {

// Runs a table of texts through PrintSegments and compares the printed segments with a list
// written out by hand. Small builders make texts whose blanks and delimiters sit at known columns,
// so each expected segment can be worked out by counting. Cases() collects the rows, and the one
// test gives each row its own harness, sets the row's settings, prints the text and compares the
// whole list. A row names only what differs from the defaults, in field order, so one that changes
// a late field must spell out those before it.
struct SplitCase {
  const char* name;
  std::string text;
  // In printing order and without the left margin: the rows with margin 10 expect no blanks for
  // it.
  std::vector<std::string> segments;
  // With leftMargin this sets the room for text: 80 and 0 cut a run of letters after 70 columns,
  // 78 and 10 after 58.
  int lineWidth = 80;
  int leftMargin = 0;
  bool autoIndent = true;
  bool cLanguage = false;
};

// Each group is 13 characters and ends in a blank. Five make 65, and 69 after "Z = ", while a
// sixth would pass column 70; hence five to a segment.
std::string Groups(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "ABCDEFGHIJ + ";
  return text;
}

// Four blanks, words, and "(" at column 66 the only break among columns 61 to 70.
std::string ParenAt66() {
  std::string text = "    " + std::string(86, 'B');
  // Columns count from 1, so column p is index p - 1. The first blank is at column 10, which
  // leaves the indentation at exactly four.
  for (int p = 10; p <= 50; p += 10) text[p - 1] = ' ';
  text[66 - 1] = '(';
  return text;
}

std::string Q(int count) {
  return std::string(static_cast<std::size_t>(count), 'Q');
}

// 100 letters with `delimiter` at column 60.
std::string Q100With(char delimiter) {
  // The delimiter's side shows in the lengths: break-after gives 60 and 40 characters,
  // break-before 59 and 41.
  std::string text = Q(100);
  text[59] = delimiter;
  return text;
}

// Cut to exactly `length`: a multiple of 5 ends in a blank, which the last expected segment lacks.
std::string Words(int length) {
  std::string text;
  while (static_cast<int>(text.size()) < length) text += "WORD ";
  return text.substr(0, static_cast<std::size_t>(length));
}

std::vector<SplitCase> Cases() {
  // Two rows share this text and differ only in autoIndent: the 25 characters from "(" on follow
  // four blanks or none.
  std::string paren = ParenAt66();
  // Blanks at columns 10, 30, 50 and 68 of 100 letters.
  std::string spaced(100, 'X');
  for (int p : {10, 30, 50, 68}) spaced[static_cast<std::size_t>(p - 1)] = ' ';
  return {
      {"69 letters fit", std::string(69, 'A'), {std::string(69, 'A')}},
      {"70 letters are cut hard at 70", std::string(70, 'A'), {std::string(70, 'A')}},
      {"90 letters", std::string(90, 'L'), {std::string(70, 'L'), std::string(20, 'L')}},
      {"a run of indentation characters to the end is dropped", std::string(75, '*'), {""}},
      {"a run stops at the line width", std::string(100, '-'), {std::string(21, '-')}},
      {"groups split at their blanks",
       "Z = " + Groups(16),
       {("Z = " + Groups(16)).substr(0, 69), Groups(5), Groups(5), "ABCDEFGHIJ +"}},
      {"break-after then a blank",
       std::string(69, 'A') + ": RETURN",
       {std::string(69, 'A') + ":", " RETURN"}},
      {"break-before starts the indented continuation",
       paren,
       {paren.substr(0, 65), "    " + paren.substr(65)}},
      {"without auto-indent the continuation is not indented",
       paren,
       {paren.substr(0, 65), paren.substr(65)},
       80,
       0,
       false},
      // At /p (margin 10, width 78: 58 columns for the text).
      {"blanks to the line width: one stays as the run",
       std::string(78, ' ') + "A B C D E F",
       {" A B C D E F"},
       78,
       10},
      {"a run deeper than the text's room", std::string(60, ' ') + "HELLO", {"HELLO"}, 78, 10},
      {"without auto-indent a lead of blanks is a cut",
       "  " + std::string(100, 'Q'),
       {"  ", std::string(58, 'Q'), std::string(42, 'Q')},
       78,
       10,
       false},
      {"C: % is break-before",
       std::string(59, 'Q') + "%" + std::string(40, 'Q'),
       {std::string(59, 'Q'), "%" + std::string(40, 'Q')},
       80,
       0,
       true,
       true},
      {"BASIC: % is break-after",
       std::string(59, 'Q') + "%" + std::string(40, 'Q'),
       {std::string(59, 'Q') + "%", std::string(40, 'Q')}},
      {"BASIC: & is break-after", Q100With('&'), {Q(59) + "&", Q(40)}},
      {"BASIC: ! is break-after", Q100With('!'), {Q(59) + "!", Q(40)}},
      {"C: & is break-before", Q100With('&'), {Q(59), "&" + Q(40)}, 80, 0, true, true},
      {"C: ! is break-before", Q100With('!'), {Q(59), "!" + Q(40)}, 80, 0, true, true},
      {"both: ( is break-before", Q100With('('), {Q(59), "(" + Q(40)}},
      {"both: , is break-after", Q100With(','), {Q(59) + ",", Q(40)}, 80, 0, true, true},
      {"both: a double quote is break-after first",
       Q100With('"'),
       {Q(59) + "\"", Q(40)},
       80,
       0,
       true,
       true},
      {"the last blank within the width", spaced, {spaced.substr(0, 68), spaced.substr(68)}},
      {"without auto-indent continuations start at the text column",
       "      " + Words(90),
       {"      WORD WORD WORD WORD WORD WORD WORD WORD WORD WORD WORD WORD ",
        "WORD WORD WORD WORD WORD WORD"},
       80,
       0,
       false},
      {"a continuation keeps the indentation of its line",
       "        IF A THEN " + Words(120),
       {"        IF A THEN WORD WORD WORD WORD WORD WORD WORD WORD WORD WORD ",
        "        WORD WORD WORD WORD WORD WORD WORD WORD WORD WORD WORD WORD ",
        "        WORD WORD"}},
  };
}

TEST(SplitCasesTest, EverySegmentOfTheText) {
  for (const SplitCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // A new harness for each row keeps settings and printed lines from reaching the next.
    EngineHarness h;
    h.settings.lineWidth = c.lineWidth;
    h.settings.leftMargin = c.leftMargin;
    h.settings.autoIndent = c.autoIndent;
    if (c.cLanguage) SelectCLanguage(h.settings);
    h.SetText(c.text);
    auto context = h.Context();
    PrintSegments(context, "");
    // Comparing whole lists also catches a missing or extra segment, and a failed row does not
    // stop the later ones.
    EXPECT_EQ(h.Lines(), c.segments);
  }
}

}  // namespace
}  // namespace tav::testing
