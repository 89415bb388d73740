// The classes of a highlighted listing: each character keeps the class the lexer gave it in
// its whole source line, through splits, continuations, form feeds and page breaks; the
// listing's own prefix and the page header are plain; the bytes are the plain listing's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/listing_run.h"
#include "support/fakes.h"

namespace tav::testing {
namespace {

struct ClassedListing {
  std::string listing;
  std::string classes;  // a letter for each byte of `listing` (ClassLetter)
  bool drawn = false;   // the channel drew classes
};

// Lists each of `files` in turn as a listing of its own into one channel that draws classes
// (or not), through a lent buffer of `lentBuffer` bytes (none when 0).
ClassedListing ListClassed(const std::vector<std::string>& files, const ListingSettings& settings,
                           bool draws = true, std::size_t lentBuffer = 0) {
  FakePlatform platform;
  platform.devices.drawsHighlight = draws;
  platform.devices.lentBuffer = lentBuffer;
  ListingServices services{platform.console, platform.clock, platform.devices};
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string name = "F" + std::to_string(i);
    platform.devices.files[name] = files[i];
    ListingState state;
    RunListing(name, name, settings, state, services);
  }
  ClassedListing run{platform.devices.listing, platform.devices.classes, draws};
  run.classes.resize(run.listing.size(), ' ');
  // Each listing ends with its form feed and the channel's close.
  for (std::size_t at; (at = run.listing.find("<closed>")) != std::string::npos;) {
    run.listing.erase(at, 8);
    run.classes.erase(at, 8);
  }
  return run;
}

// Each listing line, and under it the letters of its classes when it has any.
std::string Annotated(const ClassedListing& run) {
  std::string out;
  std::size_t begin = 0;
  while (begin < run.listing.size()) {
    std::size_t end = run.listing.find('\n', begin);
    if (end == std::string::npos) end = run.listing.size();
    out.append(run.listing, begin, end - begin).append("\n");
    std::string letters = run.classes.substr(begin, end - begin);
    letters.erase(letters.find_last_not_of(' ') + 1);
    if (!letters.empty()) out.append(letters).append("\n");
    begin = end + 1;
  }
  return out;
}

// A printer page of 10 source rows, lines 20 wide: 10 columns of text after the number.
ListingSettings Narrow(bool c) {
  ListingSettings settings;
  settings.outputDevice = OutputDevice::kPrinter;
  settings.leftMargin = 0;
  settings.lineWidth = 20;
  settings.pageLength = 10;
  if (c) SelectCLanguage(settings);
  return settings;
}

constexpr char kHeaderRows[] =
    "Page   1  F0  12-22-1991 09:05:07\n"
    "\n"
    "File Date & Time = 12-21-1991, 17:33:00\n"
    "\n";

struct Case {
  const char* name;
  bool c;
  std::string source;
  std::string annotated;  // after the first page's header rows
};

class HighlightListingTest : public ::testing::Test {
 protected:
  // Each case listed both with its classes and plain: the bytes the same, the classes as
  // given, the header rows plain; through the unlent and the lent channel.
  static void Check(const Case& row) {
    SCOPED_TRACE(row.name);
    for (std::size_t lent : {std::size_t{0}, std::size_t{1} << 16}) {
      SCOPED_TRACE(lent);
      const ClassedListing plain = ListClassed({row.source}, Narrow(row.c), false, lent);
      const ClassedListing classed = ListClassed({row.source}, Narrow(row.c), true, lent);
      EXPECT_EQ(classed.listing, plain.listing);
      EXPECT_EQ(Annotated(classed), kHeaderRows + row.annotated);
    }
  }
};

TEST_F(HighlightListingTest, ASplitWordKeepsItsClassOnEveryContinuationRow) {
  const Case cases[] = {
      {"a keyword cut where no break falls", true, "        unsigned x;\n",
       "    1  0:         un\n"
       "                  KK\n"
       "       +:         si\n"
       "                  KK\n"
       "       +:         gn\n"
       "                  KK\n"
       "       +:         ed\n"
       "                  KK\n"
       "       +: x;\n"
       "\f\n"},
      {"a block comment cut", true, "/* one two three */\n",
       "    1  0: /* one \n"
       "          CCCCCCC\n"
       "       +: two three \n"
       "          CCCCCCCCCC\n"
       "       +: */\n"
       "          CC\n"
       "\f\n"},
      {"a UTF-8 comment cut by columns (a letter of classes for each byte)", true,
       "/* \u00e4\u00f6 \u00e4\u00f6 \u00e4\u00f6 \u00e4\u00f6 */\n",
       "    1  0: /* \u00e4\u00f6 \u00e4\u00f6 \n"
       "          CCCCCCCCCCCCC\n"
       "       +: \u00e4\u00f6 \u00e4\u00f6 */\n"
       "          CCCCCCCCCCCC\n"
       "\f\n"},
      {"a remark and a string cut", false,
       "10 REM ONE TWO THREE\n"
       "20 PRINT \"AB CD EF\"\n",
       "    1  0: 10 REM \n"
       "          NN CCCC\n"
       "       +: ONE TWO \n"
       "          CCCCCCCC\n"
       "       +: THREE\n"
       "          CCCCC\n"
       "    2  0: 20 PRINT \"\n"
       "          NN KKKKK S\n"
       "       +: AB CD EF\"\n"
       "          SSSSSSSSS\n"
       "\f\n"},
  };
  for (const Case& row : cases) Check(row);
}

TEST_F(HighlightListingTest, TheTextAfterAFormFeedKeepsItsClassesOnTheNextPage) {
  Check({"a form feed inside a string", false, "10 PRINT \"A\fB\"\n20 X\n",
         "    1  0: 10 PRINT \"\n"
         "          NN KKKKK S\n"
         "       +: A\n"
         "          S\n"
         "\f\n"
         "Page   2  F0  12-22-1991 09:05:07\n"
         "\n"
         "       +: B\"\n"
         "          SS\n"
         "    2  0: 20 X\n"
         "          NN\n"
         "\f\n"});
}

TEST_F(HighlightListingTest, ACommentCarriesOverAPageBreakAndTheHeaderStaysPlain) {
  // The first page holds six lines after the file stamp's rows.
  std::string source;
  for (int i = 0; i < 5; ++i) source += "int x;\n";
  source += "/* one\n two\n*/ int y;\n";
  std::string annotated;
  for (int i = 1; i <= 5; ++i) {
    annotated += "    " + std::to_string(i) + "  0: int x;\n          KKK\n";
  }
  annotated +=
      "    6  0: /* one\n"
      "          CCCCCC\n"
      "\f\n"
      "Page   2  F0  12-22-1991 09:05:07\n"
      "\n"
      "    7  0:  two\n"
      "          CCCC\n"
      "    8  0: */ int y;\n"
      "          CC KKK\n"
      "\f\n";
  Check({"a block comment over a page break", true, source, annotated});
}

TEST_F(HighlightListingTest, EveryLineOfALongFileIsClassedOnTheLentBufferToo) {
  // Long enough for the usual lines' loop, which lists no classes and must leave them
  // to the whole path.
  ListingSettings settings = Narrow(true);
  settings.pageLength = 200;
  std::string source;
  std::string annotated = kHeaderRows;
  for (int i = 1; i <= 100; ++i) {
    source += "int x;\n";
    annotated += std::string(i < 10    ? "    "
                             : i < 100 ? "   "
                                       : "  ") +
                 std::to_string(i) + "  0: int x;\n          KKK\n";
  }
  annotated += "\f\n";
  EXPECT_EQ(Annotated(ListClassed({source}, settings, true, std::size_t{1} << 16)), annotated);
}

TEST_F(HighlightListingTest, TabsAreExpandedBeforeTheTextIsClassified) {
  Check({"a tab before the keyword", false, "10\tPRINT \"A\tB\"\n",
         "    1  0: 10  PRINT \n"
         "          NN  KKKKK\n"
         "       +: \"A  B\"\n"
         "          SSSSSS\n"
         "\f\n"});
}

TEST_F(HighlightListingTest, EachFileStartsAfresh) {
  const ClassedListing run = ListClassed({"/* open\n", "int x;\n"}, Narrow(true));
  const std::string annotated = Annotated(run);
  const std::string second = annotated.substr(annotated.find("Page   1  F1"));
  EXPECT_EQ(second,
            "Page   1  F1  12-22-1991 09:05:07\n"
            "\n"
            "File Date & Time = 12-21-1991, 17:33:00\n"
            "\n"
            "    1  0: int x;\n"
            "          KKK\n"
            "\f\n");
}

TEST_F(HighlightListingTest, OnlyAChannelThatDrawsClassesGetsThemAndNeverTurnsThemOff) {
  struct Row {
    HighlightMode mode;
    bool draws;
    const char* classes;  // of the listing line
  } rows[] = {
      {HighlightMode::kAuto, true, "          NN KKKKK"},
      {HighlightMode::kAlways, true, "          NN KKKKK"},
      {HighlightMode::kNever, true, ""},
      {HighlightMode::kAlways, false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.mode) * 2 + row.draws);
    ListingSettings settings = Narrow(false);
    settings.highlight = row.mode;
    const ClassedListing run = ListClassed({"10 PRINT\n"}, settings, row.draws);
    EXPECT_EQ(Annotated(run), std::string(kHeaderRows) + "    1  0: 10 PRINT\n" + row.classes +
                                  (*row.classes != 0 ? "\n" : "") + "\f\n");
  }
}

}  // namespace
}  // namespace tav::testing
