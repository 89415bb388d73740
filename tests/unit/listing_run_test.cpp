/*
 * Runs the listing engine on small in-memory files and compares what it prints, character for
 * character, with the expected text. Most tests hand bytes and settings to List, which goes
 * through ListOnFakes and returns the printed listing, the console text and the failure message.
 * The fakes leave markers such as <pause>, <at 7,3> and <closed> in those texts, so the order of
 * events is checked together with the characters. The last two tests call RunListing themselves,
 * because they set up the console or read a flag on the device fake.
 */
#include "listing/listing_run.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/fake_listing.h"
#include "support/fakes.h"
#include "support/listing_model.h"

namespace tav::testing {
namespace {

// Page 1 opens with these four printed lines; later pages repeat only the title and its blank
// line, without the file stamp. It matches only when the left margin is zero.
constexpr char kHeader[] =
    "Page   1  TEST.BAS  12-22-1991 09:05:07\n\n"
    "File Date & Time = 12-21-1991, 17:33:00\n\n";

using Listing = FakeListing;

// The chunk is the block size in which the file is read. At the default of 65536 bytes nearly all
// inputs here arrive in one block, so tests of line ends or tabs across a block border must pass a
// small value.
Listing List(const std::string& bytes, const ListingSettings& settings = {},
             std::size_t chunk = 1 << 16) {
  return ListOnFakes(bytes, settings, chunk);
}

// The zero margin lets tests compare output directly with kHeader. Printer runs also write no
// pauses to the console.
ListingSettings Printer() {
  ListingSettings settings;
  settings.outputDevice = OutputDevice::kPrinter;
  settings.leftMargin = 0;
  return settings;
}

// Two pauses for one page: one before the page and one after the final form feed, ahead of the
// completion message.
TEST(ListingRunTest, ThreeLinesOnTheScreen) {
  Listing run = List("A\r\nB\r\nC\r\n");
  EXPECT_EQ(run.failure, "");
  EXPECT_EQ(run.listing,
            std::string(kHeader) + "    1  0: A\n    2  0: B\n    3  0: C\n\f\n<closed>");
  EXPECT_EQ(run.console,
            "TEST.BAS  12-22-1991 09:05:07\n<pause><pause>Print of file TEST.BAS is complete.\n");
}

// A tab prints as two blanks, but one tab at the end of a longer line is dropped. Only one goes:
// "X\t\t" keeps the first tab and prints "X  ". A line that is a single tab still prints two
// blanks. What stood before the dropped tab stays, so the blank after Y in the last row survives,
// although plain trailing blanks are otherwise removed.
TEST(ListingRunTest, TabsBecomeTwoBlanksButATrailingTabIsRemoved) {
  struct Row {
    const char* name;
    const char* line;
    const char* printed;
  } rows[] = {
      {"tab between", "X\tY", "X  Y"},
      {"trailing tab", "X\t", "X"},
      {"tab only", "\t", "  "},
      {"two tabs only", "\t\t", "  "},
      {"leading tab", "\tX", "  X"},
      {"two trailing tabs", "X\t\t", "X  "},
      {"tabs and blanks", " \t X\tY \t", "    X  Y "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Listing run = List(std::string(row.line) + "\r\nEND\r\n", Printer());
    EXPECT_EQ(run.listing.substr(std::string(kHeader).size()),
              std::string("    1  0: ") + row.printed + "\n    2  0: END\n\f\n<closed>");
    // After the first line, read in blocks of every size: the line, or its line end, at
    // a block's end.
    const std::string bytes = "A\r\n" + std::string(row.line) + "\r\nEND\r\n";
    // Block size 1 separates every CR from its LF and every tab from its neighbours; the largest
    // size delivers the whole file at once. The listing must be the same for all of them.
    for (std::size_t chunk = 1; chunk <= bytes.size(); ++chunk) {
      SCOPED_TRACE("block " + std::to_string(chunk));
      Listing second = List(bytes, Printer(), chunk);
      EXPECT_EQ(
          second.listing.substr(std::string(kHeader).size()),
          std::string("    1  0: A\n    2  0: ") + row.printed + "\n    3  0: END\n\f\n<closed>");
    }
  }
}

// A form feed prints as one blank where it stood, hence "AB " on page 1. Text after it continues
// under the "+" mark; if nothing but tabs follows, the break waits for the next source line. Each
// row ends with an extra line, since a break is not carried out before the last line of the file.
TEST(ListingRunTest, FormFeedStartsANewPage) {
  const std::string kPage2 = "\f\nPage   2  TEST.BAS  12-22-1991 09:05:07\n\n";
  struct Row {
    const char* name;
    std::string bytes;
    std::string after;  // the listing after page 1's header
  } rows[] = {
      {"inside a line: the rest continues on the next page", "AB\fCD\r\nEF\r\nGH\r\n",
       "    1  0: AB \n" + kPage2 + "       +: CD\n    2  0: EF\n    3  0: GH\n"},
      {"at the end: the next line starts the page", "AB\f\r\nCD\r\nEF\r\n",
       "    1  0: AB \n" + kPage2 + "    2  0: CD\n    3  0: EF\n"},
      {"followed by tabs only: the next line starts the page", "AB\f\t\t\r\nCD\r\nEF\r\n",
       "    1  0: AB \n" + kPage2 + "    2  0: CD\n    3  0: EF\n"},
      {"two in a line: one page each", "A\fB\fC\r\nD\r\nE\r\n",
       "    1  0: A \n" + kPage2 + "       +: B \n" +
           "\f\nPage   3  TEST.BAS  12-22-1991 09:05:07\n\n" +
           "       +: C\n    2  0: D\n    3  0: E\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Listing run = List(row.bytes, Printer());
    EXPECT_EQ(run.listing, std::string(kHeader) + row.after + "\f\n<closed>");
  }
}

TEST(ListingRunTest, TheLastLineCancelsABreakRequestedBeforeIt) {
  // Three lines: the third stays on the second's page; with four, three and four move on.
  Listing three = List("A\r\nB\f\r\nC\r\n", Printer());
  EXPECT_EQ(three.listing,
            std::string(kHeader) + "    1  0: A\n    2  0: B \n    3  0: C\n\f\n<closed>");
  Listing four = List("A\r\nB\f\r\nC\r\nD\r\n", Printer());
  EXPECT_EQ(four.listing, std::string(kHeader) +
                              "    1  0: A\n    2  0: B \n"
                              "\f\nPage   2  TEST.BAS  12-22-1991 09:05:07\n\n"
                              "    3  0: C\n    4  0: D\n\f\n<closed>");
}

// The 81 characters before the form feed do not fit on one printed line, so the text splits after
// the blank. The break belongs to the end of the source line: the B part must stay on page 1, and
// NEXT opens page 2.
TEST(ListingRunTest, SplitLineWithFormFeedAtItsEndKeepsItsContinuationOnThePage) {
  std::string line = std::string(60, 'A') + " " + std::string(20, 'B') + "\f";
  Listing run = List(line + "\r\nNEXT\r\nLAST\r\n", Printer());
  EXPECT_EQ(run.listing, std::string(kHeader) + "    1  0: " + std::string(60, 'A') + " \n" +
                             "       +: " + std::string(20, 'B') + "\n" +
                             "\f\nPage   2  TEST.BAS  12-22-1991 09:05:07\n\n"
                             "    2  0: NEXT\n    3  0: LAST\n\f\n<closed>");
}

TEST(ListingRunTest, LastLineRules) {
  struct Row {
    const char* name;
    std::string bytes;
    std::string lines;  // the numbered lines expected
  } rows[] = {
      {"one line without a line end", "X", "    1  0: X\n"},
      {"blank last line not listed", "A\r\nB\r\n   ", "    1  0: A\n    2  0: B\n"},
      {"empty line inside is one blank", "A\r\n\r\nB", "    1  0: A\n    2  0:  \n    3  0: B\n"},
      {"blanks-only line inside", "A\r\n    \r\nB\r\n", "    1  0: A\n    2  0:  \n    3  0: B\n"},
      {"Ctrl-Z ends the file",
       "A\r\nB\x1a"
       "C\r\nD\r\n",
       "    1  0: A\n    2  0: B\n"},
      {"Ctrl-Z after a line end", "A\r\nB\r\n\x1aMORE", "    1  0: A\n    2  0: B\n"},
      {"NUL bytes are dropped", std::string("A\0B\r\n", 5), "    1  0: AB\n"},
      {"trailing blanks removed", "A   \r\nB  ", "    1  0: A\n    2  0: B\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Listing run = List(row.bytes, Printer());
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.listing, std::string(kHeader) + row.lines + "\f\n<closed>");
  }
}

// Every LF ends a line; a lone CR only when the first line end is one.
TEST(ListingRunTest, LineEnds) {
  struct Row {
    const char* name;
    std::string bytes;
    std::string lines;
  } rows[] = {
      {"CR LF", "A\r\nB\r\n", "    1  0: A\n    2  0: B\n"},
      {"CR alone", "A\rB\r", "    1  0: A\n    2  0: B\n"},
      {"LF alone", "A\nB\n", "    1  0: A\n    2  0: B\n"},
      {"LF file: CR LF is one line end too", "A\nB\r\nC\n",
       "    1  0: A\n    2  0: B\n    3  0: C\n"},
      {"LF file: a lone CR is text", "A\nB\rC\n", "    1  0: A\n    2  0: B\rC\n"},
      {"CR LF file: a later LF ends a line", "A\r\nB\nC\r\n",
       "    1  0: A\n    2  0: B\n    3  0: C\n"},
      {"CR LF file: a lone CR is text", "A\r\nB\rC\r\n", "    1  0: A\n    2  0: B\rC\n"},
      {"lone CR file: LF ends a line too, LF CR two", "A\rB\n\rC\r",
       "    1  0: A\n    2  0: B\n    3  0:  \n    4  0: C\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // With blocks of 2, "A\r\nB\r\n" arrives as "A\r", "\nB", "\r\n", so the first CR LF straddles
    // a border and the second does not. Neither may count as two line ends.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{1} << 16}) {
      Listing run = List(row.bytes, Printer(), chunk);
      EXPECT_EQ(run.listing, std::string(kHeader) + row.lines + "\f\n<closed>") << chunk;
    }
  }
}

// A file with no bytes before its end or its Ctrl-Z fails after the console title, with nothing
// printed or closed. A lone line end succeeds: its blank line is the last one and is not listed,
// so no header appears, only the closing form feed and a single pause.
TEST(ListingRunTest, EmptyInputsProduceNoPage) {
  Listing empty = List("");
  EXPECT_EQ(empty.failure, "Input past end of file");
  EXPECT_EQ(empty.listing, "");
  EXPECT_EQ(empty.console, "TEST.BAS  12-22-1991 09:05:07\n");
  EXPECT_EQ(List("\x1a"
                 "ABC")
                .failure,
            "Input past end of file");

  Listing lineEndOnly = List("\r\n");
  EXPECT_EQ(lineEndOnly.failure, "");
  EXPECT_EQ(lineEndOnly.listing, "\f\n<closed>");
  EXPECT_EQ(lineEndOnly.console,
            "TEST.BAS  12-22-1991 09:05:07\n<pause>Print of file TEST.BAS is complete.\n");
}

// The limit lies between 32766 and 32767 characters, and it holds whether or not a line end
// follows.
TEST(ListingRunTest, LinesLongerThanTheLimitFail) {
  EXPECT_EQ(List(std::string(32766, 'A') + "\r\n", Printer()).failure, "");
  EXPECT_EQ(List(std::string(32767, 'A') + "\r\n", Printer()).failure, "Illegal function call");
  EXPECT_EQ(List(std::string(32767, 'A'), Printer()).failure, "Illegal function call");
}

// Lines 1 to `count`, "Ln" each.
std::string NumberedLines(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += "L" + std::to_string(i) + "\r\n";
  return bytes;
}

// How many source lines each page of the listing holds.
std::vector<int> LinesPerPage(const std::string& listing) {
  std::vector<int> pages;
  std::size_t start = 0;
  while (start < listing.size()) {
    std::size_t end = listing.find('\n', start);
    if (end == std::string::npos) end = listing.size();
    std::string line = listing.substr(start, end - start);
    start = end + 1;
    if (line.find("Page ") != std::string::npos) pages.push_back(0);
    if (line.find("  0: L") != std::string::npos) ++pages.back();
  }
  return pages;
}

// The page length includes the header. At length 10, page 1 has 4 header lines and 6 source lines,
// later pages 2 and 8. The screen run adds up to 20 in the same way: 4 + 16, then 2 + 18.
TEST(ListingRunTest, PagesHoldTheirLengthInLines) {
  ListingSettings screen;
  EXPECT_EQ(LinesPerPage(List(NumberedLines(60), screen).listing),
            (std::vector<int>{16, 18, 18, 8}));
  ListingSettings shortest = Printer();
  shortest.pageLength = 10;
  EXPECT_EQ(LinesPerPage(List(NumberedLines(30), shortest).listing),
            (std::vector<int>{6, 8, 8, 8}));
}

// Forty lines fill pages of 16, 18 and 6, which gives three pauses before pages and one at the
// end.
TEST(ListingRunTest, ScreenPausesBeforeEveryPageAndAtTheEnd) {
  Listing run = List(NumberedLines(40));
  EXPECT_EQ(run.console,
            "TEST.BAS  12-22-1991 09:05:07\n<pause><pause><pause><pause>"
            "Print of file TEST.BAS is complete.\n");
}

TEST(ListingRunTest, MarginPrecedesHeaderStampAndLinesButNotTheFormFeed) {
  ListingSettings settings = Printer();
  settings.leftMargin = 5;
  settings.pageLength = 10;
  Listing run = List(NumberedLines(7), settings);
  EXPECT_EQ(run.listing,
            "     Page   1  TEST.BAS  12-22-1991 09:05:07\n\n"
            "     File Date & Time = 12-21-1991, 17:33:00\n\n"
            "         1  0: L1\n         2  0: L2\n         3  0: L3\n"
            "         4  0: L4\n         5  0: L5\n         6  0: L6\n"
            "\f\n     Page   2  TEST.BAS  12-22-1991 09:05:07\n\n"
            "         7  0: L7\n\f\n<closed>");
}

// Without the ten-character prefix the text gets the full 80 columns, so 100 characters split into
// 80 and 20.
TEST(ListingRunTest, WithoutNumbersNeitherNumbersNorContinuationMarks) {
  ListingSettings settings = Printer();
  settings.showNumbers = false;
  Listing run = List(std::string(100, 'W') + "\r\n", settings);
  EXPECT_EQ(run.listing, std::string(kHeader) + std::string(80, 'W') + "\n" + std::string(20, 'W') +
                             "\n\f\n<closed>");
}

TEST(ListingRunTest, HugePageLengthStillStartsWithAHeader) {
  ListingSettings settings = Printer();
  settings.pageLength = 32767;
  Listing run = List("A\r\nB\r\n", settings);
  EXPECT_EQ(run.listing, std::string(kHeader) + "    1  0: A\n    2  0: B\n\f\n<closed>");
}

TEST(ListingRunTest, LineNumbersCountPastTheSixteenBitLimit) {
  ListingSettings settings = Printer();
  settings.pageLength = 32767;
  const std::string file = std::string(100000, '\r') + "X";
  Listing run = List(file, settings);
  ModelSettings model;
  model.lineWidth = settings.lineWidth;
  model.pageLength = settings.pageLength;
  model.leftMargin = 0;
  std::string expected =
      ModelListing(model, "TEST.BAS  12-22-1991 09:05:07", "12-21-1991, 17:33:00").List(file);
  // The model ends lines with CR LF and the fake listing with LF alone. After the erase, the index
  // points at the LF, and the increment steps past it.
  for (std::size_t at = 0; (at = expected.find("\r\n", at)) != std::string::npos; ++at) {
    expected.erase(at, 1);
  }
  ExpectSameListing(run.listing, expected + "<closed>");
}

// The line number is written once per printed line, and the cursor then returns to where it was,
// so the next number overwrites it. The 75 characters plus their prefix exceed 80 columns and take
// two printed lines, which is why 1 appears twice.
TEST(ListingRunTest, ProgressShowsOnTheConsoleScreenWhilePrinting) {
  FakePlatform platform;
  platform.console.isScreen = true;
  platform.console.cursor = {7, 3};
  platform.devices.files["t"] = std::string(75, 'A') + "\r\nB\r\n";
  ListingState state;
  ListingServices services{platform.console, platform.clock, platform.devices};
  RunListing("T", "t", Printer(), state, services);
  EXPECT_EQ(platform.console.text,
            "T  12-22-1991 09:05:07\n"
            "    1<at 7,3>    1<at 7,3>    2<at 7,3>"
            "Print of file T is complete.\n");
}

// A file ends at its first Ctrl-Z, so the engine tells the channel that the listing holds
// none, and the printer need not look; unless the file name, shown in every page header,
// holds one.
TEST(ListingRunTest, PromisesNoCtrlZUnlessTheFileNameHoldsOne) {
  for (const auto& [name, promised] :
       std::vector<std::pair<std::string, bool>>{{"TEST.BAS", true}, {"TE\x1aST.BAS", false}}) {
    FakePlatform platform;
    platform.devices.files["test.bas"] = "10 A\x1a 20 B\n";
    ListingState state;
    ListingServices services{platform.console, platform.clock, platform.devices};
    // The first argument is the name shown in the header and the second is the one the file is
    // opened by, so the displayed name can hold a Ctrl-Z while the same file is read. The Ctrl-Z
    // in the contents cuts off " 20 B" in both cases and does not affect the promise.
    RunListing(name, "test.bas", Printer(), state, services);
    EXPECT_EQ(platform.devices.noCtrlZPromised, promised) << name;
    EXPECT_EQ(platform.devices.listing, "Page   1  " + name +
                                            "  12-22-1991 09:05:07\n\n"
                                            "File Date & Time = 12-21-1991, 17:33:00\n\n"
                                            "    1  0: 10 A\n\f\n<closed>");
  }
}

}  // namespace
}  // namespace tav::testing
