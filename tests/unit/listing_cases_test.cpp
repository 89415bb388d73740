// Whole listings of small files that each show one rule at a place where a fast path could
// get it wrong: the split of UTF-8 text (the ASCII shortcut, the column bound, marks, a run
// that is dropped), the reader at a block's end and past the encoding's sample. Every file is
// listed through a channel that lends a buffer (the lean loop) and one that does not, and
// each listing is compared whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "listing/listing_run.h"
#include "support/fake_listing.h"
#include "support/fakes.h"
#include "support/repeat.h"

namespace tav::testing {
namespace {

const std::string kE = "\xC3\xA9";  // é, one column

constexpr char kHeader[] =
    "Page   1  TEST.BAS  12-22-1991 09:05:07\n\n"
    "File Date & Time = 12-21-1991, 17:33:00\n\n";

// The printer with no margin and pages long enough that these files fill one.
ListingSettings Printer(int lineWidth = 80, bool autoIndent = true) {
  ListingSettings settings;
  settings.outputDevice = OutputDevice::kPrinter;
  settings.leftMargin = 0;
  settings.pageLength = 30000;
  settings.lineWidth = lineWidth;
  settings.autoIndent = autoIndent;
  return settings;
}

std::string Numbered(int number, std::string_view text) {
  char head[16];
  std::snprintf(head, sizeof head, "%5d  0: ", number);
  return head + std::string(text) + "\n";
}
std::string Continued(std::string_view text) {
  return "       +: " + std::string(text) + "\n";
}

using Listed = FakeListing;

Listed List(const std::string& bytes, const ListingSettings& settings, std::size_t lentBuffer) {
  return ListOnFakes(bytes, settings, 1 << 16, lentBuffer);
}

// The listing of `bytes`, the same through a channel that lends a buffer.
Listed ListBothWays(const std::string& bytes, const ListingSettings& settings) {
  const Listed whole = List(bytes, settings, 0);
  const Listed lent = List(bytes, settings, 1 << 16);
  EXPECT_EQ(lent.listing, whole.listing);
  EXPECT_EQ(lent.failure, whole.failure);
  return whole;
}

// `count` short ASCII lines of 40 bytes each, LF ended, and their listing lines.
std::string Filler(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += Times("FILLER ", 5) + "LINE\n";
  return text;
}
// Their listing lines, numbered from `first`.
std::string FillerListed(int count, int first = 1) {
  std::string text;
  for (int i = 0; i < count; ++i) text += Numbered(first + i, Times("FILLER ", 5) + "LINE");
  return text;
}
// Enough filler lines to put what follows past the first 64 KiB, the encoding's sample.
constexpr int kFillerPastSample = 1700;  // 68,000 bytes
// The sample holds a UTF-8 character, so that the file is UTF-8.
const std::string kUtf8Start = "10 REM caf" + kE + "\n";

struct Case {
  const char* name;
  std::string file;
  ListingSettings settings;
  std::string listed;  // the listing lines, between the header and the closing form feed
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class ListingCaseTest : public ::testing::TestWithParam<Case> {};

TEST_P(ListingCaseTest, ListsExactly) {
  const Case& c = GetParam();
  const Listed run = ListBothWays(c.file, c.settings);
  EXPECT_EQ(run.failure, "");
  EXPECT_EQ(run.listing, kHeader + c.listed + "\f\n<closed>");
}

std::vector<Case> Cases() {
  const std::string letters100 = Times("abcdefghij", 10);
  const std::string thai = Times("\xE0\xB8\x81\xE0\xB9\x87", 30);  // ก็ × 30: 30 columns
  const std::string invalid = Times("\xED\xBF\xBF", 25);           // 75 bytes, 75 columns
  const std::string overlong = Times("\xE0\x9F\xBF", 25);          // 75 bytes, 75 columns
  const std::string box = "\xE2\x95\x94\xE2\x95\x90";              // ╔═
  return {
      // Most of the line is ASCII, so the split looks at bytes: cut hard at the width, as
      // the same line without the é.
      {"AsciiHeadOfAUtf8LineCutHardWithoutIndentation", "(" + letters100.substr(0, 80) + kE + "\n",
       Printer(80, false),
       Numbered(1, "(" + letters100.substr(0, 69)) + Continued(letters100.substr(69, 11) + kE)},
      // 128 bytes, 127 columns, at 122 columns of room: split by columns.
      {"ColumnBoundAt128Bytes", kE + letters100 + letters100.substr(0, 26) + "\nEND\n",
       Printer(132),
       Numbered(1, kE + letters100 + letters100.substr(0, 21)) +
           Continued(letters100.substr(21, 5)) + Numbered(2, "END")},
      // 68 bytes, 58 columns: fits in 59 columns, is split at its blank in 58.
      {"TenAccentsABlankAndLettersFillingTheWidth",
       Times(kE, 10) + " " + Times("x", 47) + "\n" + Times(kE, 10) + " " + Times("x", 47) + "\n",
       Printer(68),
       Numbered(1, Times(kE, 10) + " ") + Continued(Times("x", 47)) +
           Numbered(2, Times(kE, 10) + " ") + Continued(Times("x", 47))},
      {"TenAccentsABlankAndLettersFittingExactly", Times(kE, 10) + " " + Times("x", 47) + "\n",
       Printer(69), Numbered(1, Times(kE, 10) + " " + Times("x", 47))},
      // A mark right after the indentation run belongs to its last character, which then
      // stays out of the run: the continuation is indented one less.
      {"MarkAfterABreakBeforeCharacter", "(\xCC\x81" + Times("m", 40) + " " + Times("n", 60) + "\n",
       Printer(), Numbered(1, "(\xCC\x81" + Times("m", 40) + " ") + Continued(Times("n", 60))},
      {"MarkAfterALeadingTab", "\t\xCC\x81" + Times("m", 40) + " " + Times("n", 60) + "\n",
       Printer(),
       Numbered(1, "  \xCC\x81" + Times("m", 40) + " ") + Continued(" " + Times("n", 60))},
      // A text that begins with a character of no width has no indentation run: the
      // blanks after it are text, and the continuation is not indented.
      {"ZeroWidthStartHasNoIndentationRun",
       "\xE2\x80\x8B    " + Times("z", 40) + " " + Times("n", 60) + "\n", Printer(),
       Numbered(1, "\xE2\x80\x8B    " + Times("z", 40) + " ") + Continued(Times("n", 60))},
      // The run leaves no room and is dropped; what is left is measured again, in columns.
      {"DroppedRunThenWideCharacters",
       Times("*", 60) + "\xCE\xA9\xE6\x96\x87\xE5\xAD\x97" + letters100 + "\n", Printer(58 + 10),
       Numbered(1, "\xCE\xA9\xE6\x96\x87\xE5\xAD\x97" + letters100.substr(0, 53)) +
           Continued(letters100.substr(53))},
      // Marks of no width: 30 columns a group.
      {"ThaiMarksInGroupsOfThirty", thai + " " + thai + " " + thai + " " + thai + "\n", Printer(),
       Numbered(1, thai + " " + thai + " ") + Continued(thai + " " + thai)},
      // A tab line that begins with characters of several bytes, past the first block.
      {"TabLineBeginningWithHighBytesPastTheFirstBlock",
       kUtf8Start + Filler(kFillerPastSample) + box + "AB\tC\n" + box + "AB\tC\nEND\n", Printer(),
       Numbered(1, "10 REM caf" + kE) + FillerListed(kFillerPastSample, 2) +
           Numbered(kFillerPastSample + 2, box + "AB  C") +
           Numbered(kFillerPastSample + 3, box + "AB  C") + Numbered(kFillerPastSample + 4, "END")},
      {"SingleByteTabLineBeginningWithHighBytesPastTheFirstBlock",
       Filler(kFillerPastSample) + "\xC9\xCD" + "AB\tC\n\xC9\xCD" + "AB\tC\nEND\n", Printer(),
       FillerListed(kFillerPastSample) +
           Numbered(kFillerPastSample + 1,
                    "\xC9\xCD"
                    "AB  C") +
           Numbered(kFillerPastSample + 2,
                    "\xC9\xCD"
                    "AB  C") +
           Numbered(kFillerPastSample + 3, "END")},
      // Bytes that make no character past the sample: a column each.
      {"InvalidSequencesPastTheSampleOneColumnEachByte",
       kUtf8Start + Filler(kFillerPastSample) + invalid + " " + Times("z", 30) + "\n", Printer(),
       Numbered(1, "10 REM caf" + kE) + FillerListed(kFillerPastSample, 2) +
           Numbered(kFillerPastSample + 2, invalid.substr(0, 70)) +
           Continued(invalid.substr(70) + " " + Times("z", 30))},
      // E0 9F BF would be U+07FF in three bytes, which takes two: no character, a column
      // each byte.
      {"OverlongThreeByteFormsPastTheSampleOneColumnEachByte",
       kUtf8Start + Filler(kFillerPastSample) + overlong + " " + Times("z", 30) + "\n", Printer(),
       Numbered(1, "10 REM caf" + kE) + FillerListed(kFillerPastSample, 2) +
           Numbered(kFillerPastSample + 2, overlong.substr(0, 70)) +
           Continued(overlong.substr(70) + " " + Times("z", 30))},
      // A lead byte at the end of a line that fits by its columns, not by its bytes.
      {"LoneLeadByteAtTheEndOfATabLinePastTheSample",
       kUtf8Start + Filler(kFillerPastSample) + "\t" + Times(kE, 34) + "\xCC\nEND\n", Printer(),
       Numbered(1, "10 REM caf" + kE) + FillerListed(kFillerPastSample, 2) +
           Numbered(kFillerPastSample + 2, "  " + Times(kE, 34) + "\xCC") +
           Numbered(kFillerPastSample + 3, "END")},
  };
}

INSTANTIATE_TEST_SUITE_P(Cases, ListingCaseTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The printer of Printer() with tab stops every `stops` columns (--tabs).
ListingSettings Stops(int stops, int lineWidth = 80) {
  ListingSettings settings = Printer(lineWidth);
  settings.tabStops = stops;
  return settings;
}

// Tab stops: a tab moves the text on to the next multiple of the stops, counted from the
// text's first column (display columns in a UTF-8 file); a tab that ends the text goes; a
// leading run is the indentation, which the continuation follows.
TEST(ListingEdgeTest, TabsMoveTheTextToTheNextStop) {
  const std::string comment = "/* the count of lines */";
  const std::string wide = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文: 6 bytes, 4 columns
  const std::string mark = "e\xCC\x81";                 // é as e and a mark: 1 column
  struct Row {
    const char* name;
    std::string file;
    ListingSettings settings;
    std::string listed;
  } rows[] = {
      {"C line at 4", "int\tx;\t\t" + comment + "\n", Stops(4),
       Numbered(1, "int x;      " + comment)},
      {"C line at 8", "int\tx;\t\t" + comment + "\n", Stops(8),
       Numbered(1, "int     x;              " + comment)},
      {"the design's two blanks without stops", "int\tx;\t\t" + comment + "\n", Printer(),
       Numbered(1, "int  x;    " + comment)},
      // Aligned columns stay aligned whatever stands before the tab.
      {"a table at 8", "a\t1\tx\nabcdefg\t22\ty\nabcdefgh\t333\tz\n", Stops(8),
       Numbered(1, "a       1       x") + Numbered(2, "abcdefg 22      y") +
           Numbered(3, "abcdefgh        333     z")},
      // A tab that is the text's last character goes, also after trailing blanks go; one
      // that is its only character stays.
      {"a tab at the end", "x = 1;\t\nx = 2;\t  \n\t\n", Stops(4),
       Numbered(1, "x = 1;") + Numbered(2, "x = 2;") + Numbered(3, "    ")},
      // Blanks and tabs mixed at the start: the column the run reaches.
      {"a mixed leading run", "  \tx\n \t \ty\n\t  \tz\n", Stops(4),
       Numbered(1, "    x") + Numbered(2, "        y") + Numbered(3, "        z")},
      // The continuation of a line indented by tabs is indented as deep.
      {"a leading tab run with a continuation",
       "\t\tcall(argument_one, argument_two, argument_three, argument_four);\n", Stops(4, 60),
       Numbered(1, "        call(argument_one, argument_two, ") +
           Continued("        argument_three, argument_four);")},
      {"a leading tab run at 8 with a tab inside",
       "\tif (x)\t{ call(argument_one, argument_two, argument_three); }\n", Stops(8, 60),
       Numbered(1, "        if (x)  { call(argument_one, argument_two,") +
           Continued("         argument_three); }")},
      // UTF-8 text before a tab counts its columns, not its bytes.
      {"wide characters before a tab", kUtf8Start + wide + "\tx\n" + mark + "\ty\n", Stops(4),
       Numbered(1, "10 REM caf" + kE) + Numbered(2, wide + "    x") + Numbered(3, mark + "   y")},
      {"an accent before a tab", kUtf8Start + kE + "\t" + kE + kE + "\tz\n", Stops(4),
       Numbered(1, "10 REM caf" + kE) + Numbered(2, kE + "   " + kE + kE + "  z")},
      // In a single-byte file every byte is a column.
      {"single bytes before a tab", "\xC9\xCD\tx\n", Stops(4), Numbered(1, "\xC9\xCD  x")},
      // The text after a form feed goes on the next page, its tabs at the columns of the
      // whole line: they are expanded before the form feed cuts it.
      {"a tab and a form feed", "a\tb\fc\td\n", Stops(4),
       Numbered(1, "a   b ") + "\f\nPage   2  TEST.BAS  12-22-1991 09:05:07\n\n" +
           Continued("c d")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Listed run = ListBothWays(row.file, row.settings);
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.listing, kHeader + row.listed + "\f\n<closed>");
  }
}

// The sample (the first read, 64 KiB here) ends inside a character: still UTF-8.
TEST(ListingEdgeTest, SampleEndingInsideACharacterIsStillUtf8) {
  std::string file = Filler(1638);             // 65,520 bytes
  file += Times("d", 15) + "\xC2\xB0" + "\n";  // ° across the sample's end
  ASSERT_EQ(file.find("\xC2\xB0"), 65535u);
  file += "\t" + Times(kE, 70) + "\n";
  const Listed run = ListBothWays(file, Printer());
  EXPECT_EQ(run.failure, "");
  EXPECT_EQ(run.encoding, TextEncoding::kUtf8);
  EXPECT_EQ(run.listing, kHeader + FillerListed(1638) +
                             Numbered(1639, Times("d", 15) + "\xC2\xB0") +
                             Numbered(1640, "  " + Times(kE, 68)) + Continued("  " + Times(kE, 2)) +
                             "\f\n<closed>");
}

// The listing lines of a line `text` numbered `number` that holds no break and no
// indentation: cut hard at every 70 columns.
std::string CutHard(int number, const std::string& text) {
  std::string lines = Numbered(number, text.substr(0, 70));
  for (std::size_t at = 70; at < text.size(); at += 70) lines += Continued(text.substr(at, 70));
  return lines;
}

// A CR that is text, left behind at the end of the first block, counts toward its line:
// with 32,765 letters before it the line is the longest allowed, and lists.
TEST(ListingEdgeTest, CarriageReturnThatIsTextAtTheBlocksEndEndsTheLongestLine) {
  std::string file = "AB\n" + Times("B", 32766) + "\n";  // 32,770 bytes
  file += Times("C", 32765) + "\r";
  ASSERT_EQ(file.size(), 65536u);
  const Listed run = ListBothWays(file, Printer());
  EXPECT_EQ(run.failure, "");
  EXPECT_EQ(run.listing, kHeader + Numbered(1, "AB") + CutHard(2, Times("B", 32766)) +
                             CutHard(3, Times("C", 32765) + "\r") + "\f\n<closed>");
}

// A line of 32,766 characters is the longest; one whose CR is text, left behind at the end
// of the first block, is one character longer.
TEST(ListingEdgeTest, CarriageReturnThatIsTextAtTheBlocksEndMakesTheLineTooLong) {
  std::string file = "A\n" + Times("B", 32766) + "\n";  // 32,769 bytes
  file += Times("C", 32766) + "\r";
  ASSERT_EQ(file.size(), 65536u);
  const Listed run = ListBothWays(file, Printer());
  EXPECT_EQ(run.failure, "Illegal function call");
  // So is it when a Ctrl-Z follows in the next block; an LF there makes the CR a line end.
  EXPECT_EQ(ListBothWays(file + "\x1a", Printer()).failure, "Illegal function call");
  EXPECT_EQ(ListBothWays(file + "\n", Printer()).failure, "");
}

// A form feed ends the page after the text before it, unless a page already ended inside
// that text: then the text after the form feed goes on where the text before it ended.
TEST(ListingEdgeTest, AFormFeedsPageEndsOnceAfterTheTextBeforeIt) {
  ListingSettings settings = Printer(30);  // 20 columns of text
  settings.pageLength = 10;                // six listing lines on the first page
  const std::string a20 = Times("A", 20);
  const std::string sixRows = Numbered(1, a20) + Times(Continued(a20), 5);
  const std::string page2 = "\f\nPage   2  TEST.BAS  12-22-1991 09:05:07\n\n";
  EXPECT_EQ(ListBothWays(Times("A", 120) + "\fB\nEND\n", settings).listing,
            kHeader + sixRows + page2 + Continued("B") + Numbered(2, "END") + "\f\n<closed>");
  EXPECT_EQ(ListBothWays(Times("A", 140) + "\fB\nEND\n", settings).listing,
            kHeader + sixRows + page2 + Continued(a20) + Continued("B") + Numbered(2, "END") +
                "\f\n<closed>");
}

// The settings of eight option lines: /P, then what each adds.
std::vector<std::pair<const char*, ListingSettings>> OptionSets() {
  ListingSettings p;
  p.outputDevice = OutputDevice::kPrinter;
  p.leftMargin = 10;
  p.pageLength = 55;
  p.lineWidth = 78;
  std::vector<std::pair<const char*, ListingSettings>> sets(8, {"/P", p});
  sets[1].first = "/P /OFF";
  sets[1].second.autoIndent = false;
  sets[2].first = "/P /LC";
  SelectCLanguage(sets[2].second);
  sets[3].first = "/P /LC /OFF /W60";
  SelectCLanguage(sets[3].second);
  sets[3].second.autoIndent = false;
  sets[3].second.lineWidth = 60;
  sets[4].first = "/P /W73 /OFF";
  sets[4].second.lineWidth = 73;
  sets[4].second.autoIndent = false;
  sets[5].first = "/P /NOL /W40";
  sets[5].second.showNumbers = false;
  sets[5].second.lineWidth = 40;
  sets[6].first = "/P /W132 /B66 /LC /NOL";
  sets[6].second.lineWidth = 132;
  sets[6].second.pageLength = 66;
  sets[6].second.showNumbers = false;
  SelectCLanguage(sets[6].second);
  sets[7].first = "/P /M0 /W30";
  sets[7].second.leftMargin = 0;
  sets[7].second.lineWidth = 30;
  return sets;
}

// Generated lines of words, break characters, indentation runs and tabs, in ASCII.
std::string GeneratedLines(int count) {
  std::uint64_t state = 88172645463325252u;
  auto below = [&](std::uint64_t n) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state % n;
  };
  static const std::string_view kWords[] = {
      "REM", "PRINT", "status", "Strasse", "x",   "(",    ")",     "+",   "-", "*", "{",
      "}",   "'",     "\"",     ",",       ";",   ":",    "=",     "<",   ">", "%", "&",
      "!",   "/",     "sous",   "aeou",    "use", "soup", "ooooo", "sss", "\t"};
  std::string text;
  for (int n = 0; n < count; ++n) {
    std::string line;
    switch (below(6)) {
      case 0:
        line.assign(below(12), ' ');
        break;
      case 1:
        line.assign(below(40) + 1, "({*-'"[below(5)]);
        break;
      case 2:
        line.assign(below(3) + 1, '\t');
        break;
      case 3:
        // A break-before character, then a stretch longer than a line that holds no break.
        line = "10 REM x (" + std::string(60 + below(100), "aeousStrx"[below(9)]);
        break;
      default:
        break;
    }
    const std::size_t length = below(3) == 0 ? below(400) : below(90);
    while (line.size() < length) {
      line += kWords[below(std::size(kWords))];
      // Words run together too, so that some stretches hold no break for a whole line.
      if (below(3) == 0) line += ' ';
    }
    text += line + "\n";
  }
  return text;
}

// One column each, two bytes in UTF-8, no member of any set.
std::string WithAccents(std::string_view ascii) {
  std::string text;
  for (char c : ascii) {
    switch (c) {
      case 'a':
        text += "\xC3\xA4";
        break;  // ä
      case 'e':
        text += "\xC3\xA9";
        break;  // é
      case 'o':
        text += "\xC3\xB6";
        break;  // ö
      case 's':
        text += "\xC3\x9F";
        break;  // ß
      case 'u':
        text += "\xC3\xBC";
        break;  // ü
      default:
        text += c;
    }
  }
  return text;
}
std::string WithoutAccents(std::string_view text) {
  std::string plain;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\xC3' && at + 1 < text.size()) {
      const char letter = text[at + 1] == '\xA4'   ? 'a'
                          : text[at + 1] == '\xA9' ? 'e'
                          : text[at + 1] == '\xB6' ? 'o'
                          : text[at + 1] == '\x9F' ? 's'
                          : text[at + 1] == '\xBC' ? 'u'
                                                   : 0;
      if (letter != 0) {
        plain += letter;
        ++at;
        continue;
      }
    }
    plain += text[at];
  }
  return plain;
}

// The first line where two listings differ, with its number, or "" when they are the same.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::size_t at = 0;
  int line = 1;
  while (at < a.size() && at < b.size() && a[at] == b[at]) {
    if (a[at] == '\n') ++line;
    ++at;
  }
  if (at == a.size() && at == b.size()) return "";
  auto lineAround = [&](const std::string& s) {
    const std::size_t begin = s.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = begin == std::string::npos ? 0 : begin + 1;
    return s.substr(from, s.find('\n', from) - from);
  };
  return "line " + std::to_string(line) + ":\n  " + lineAround(a) + "\n  " + lineAround(b);
}

// The encoding changes how columns are counted, never where a line is cut: the same text
// with some letters written as two-byte characters of one column lists identically but for
// the bytes of those letters.
TEST(ListingEdgeTest, AccentedLettersListAsTheirAsciiLetters) {
  const std::string ascii = GeneratedLines(3000);
  const std::string utf8 = WithAccents(ascii);
  for (const auto& [name, settings] : OptionSets()) {
    SCOPED_TRACE(name);
    const std::string listed = ListBothWays(ascii, settings).listing;
    EXPECT_EQ(FirstDifference(WithoutAccents(ListBothWays(utf8, settings).listing), listed), "");
  }
}

// The line that showed the two rules apart: a "(" that only a blank precedes is no cut.
TEST(ListingEdgeTest, BreakBeforeAtTheStartOfAContinuationIsNoCut) {
  ListingSettings settings = OptionSets()[4].second;  // /P /W73 /OFF: 53 columns of text
  for (const std::string& word : {std::string("Strasse"), std::string("Stra\xC3\x9F"
                                                                      "e")}) {
    SCOPED_TRACE(word);
    const std::string rest = Times(word, 14);
    const Listed run = ListBothWays("10 REM x (" + rest + "\n", settings);
    // Cut hard at 52 characters after the "(": seven words and "Str", or eight and "Stra".
    const std::size_t cut = word == "Strasse" ? 7 * 7 + 3 : 8 * 7 + 4;
    EXPECT_EQ(run.listing,
              "          Page   1  TEST.BAS  12-22-1991 09:05:07\n\n"
              "          File Date & Time = 12-21-1991, 17:33:00\n\n"
              "              1  0: 10 REM x \n" +
                  ("                 +: (" + rest.substr(0, cut) + "\n") +
                  "                 +: " + rest.substr(cut) + "\n\f\n<closed>");
  }
}

}  // namespace
}  // namespace tav::testing
