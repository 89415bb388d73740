// The lean loop for usual lines (ListUsualLines) runs only when the channel lends a
// buffer: every listing through such a channel must equal the listing through one that
// takes each write apart, which goes the whole way for every line.
#include "listing/usual_lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "listing/listing_context.h"
#include "listing/listing_run.h"
#include "listing/source_reader.h"
#include "support/fake_listing.h"
#include "support/fakes.h"
#include "support/repeat.h"

namespace tav::testing {
namespace {

std::string ListThrough(const std::string& bytes, const ListingSettings& settings,
                        std::size_t lentBuffer, std::size_t chunk) {
  const FakeListing run = ListOnFakes(bytes, settings, chunk, lentBuffer);
  return run.failure.empty() ? run.listing : run.listing + "<failed: " + run.failure + ">";
}

// Lines of every kind the loop takes or hands back: short and long, indented by blanks, by
// tabs alone (also 64 blanks deep and more), tabs inside and last, empty, blanks or tabs
// only, form feeds, NUL, Ctrl-Z-free; `lineEnd` after each.
std::string MixedLines(std::string_view lineEnd, int count, bool utf8 = false) {
  std::uint64_t state = 2463534242;
  auto below = [&](std::uint64_t n) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state % n;
  };
  static const std::string_view kPieces[] = {"PRINT ", "X$", "; ",   "(A+B)", "\"HI, YOU\"",
                                             "->",     "'",  "*p++", "{",     "}",
                                             ", ",     "  ", "-",    "=",     "ab"};
  std::string text;
  for (int n = 0; n < count; ++n) {
    std::string line;
    switch (below(16)) {
      case 0:
        break;  // empty
      case 1:
        line = "   ";
        break;  // blanks only
      case 2:
        line = "\t\t";
        break;  // tabs only
      case 3:
        line.assign(below(4) + 1, '\t');
        break;  // more tabs only
      case 4:
        line.assign(66 + below(40), ' ');
        break;  // deep blanks, then text below
      case 5:
        line.assign(33 + below(3), '\t');
        break;  // deep tabs, then text below
      case 6:
        line = "\t  ";
        break;  // a tab, then blanks
      default:
        break;
    }
    const std::size_t length = below(5) == 0 ? 70 + below(200) : below(60);
    const std::size_t target = line.size() + length;
    while (line.size() < target) {
      line += kPieces[below(std::size(kPieces))];
      // UTF-8 text: two- and three-byte characters, a wide one, a combining mark.
      if (utf8 && below(6) == 0) line += below(2) == 0 ? "caf\u00e9 \u4e2d\u6587" : "e\u0301-";
      if (below(30) == 0) line += '\t';
    }
    if (below(3) == 0) line += "  ";  // trailing blanks
    if (below(40) == 0) line += '\t';
    // Anywhere in single bytes; in UTF-8 text at the start, never inside a character.
    auto somewhere = [&] { return utf8 ? 0 : below(line.size() + 1); };
    if (below(300) == 0) line.insert(somewhere(), 1, '\f');
    if (below(500) == 0) line.insert(somewhere(), 1, '\0');
    if (below(500) == 0) line.insert(somewhere(), 1, '\r');
    text += line;
    text += lineEnd;
  }
  return text;
}

struct Variant {
  const char* name;
  ListingSettings settings;
};

std::vector<Variant> Variants() {
  ListingSettings printer;
  printer.outputDevice = OutputDevice::kPrinter;
  printer.leftMargin = 10;
  printer.pageLength = 55;
  ListingSettings wide = printer;
  wide.lineWidth = 132;
  wide.pageLength = 66;
  wide.showNumbers = false;
  SelectCLanguage(wide);
  ListingSettings plain = printer;
  plain.autoIndent = false;
  plain.tabWidth = 8;
  plain.leftMargin = 0;
  ListingSettings narrow = printer;
  narrow.lineWidth = 30;
  narrow.pageLength = 10;
  narrow.tabWidth = 0;
  ListingSettings stops = printer;
  stops.tabStops = 4;
  ListingSettings wideStops = wide;
  wideStops.tabStops = 8;
  return {{"printer", printer},
          {"wide C, no numbers", wide},
          {"tab stops 4", stops},
          {"wide C, tab stops 8", wideStops},
          {"no auto-indent, tab 8", plain},
          {"narrow, tab 0", narrow},
          {"screen", ListingSettings{}}};
}

TEST(UsualLinesTest, ListsEveryKindOfLineAsTheWholePathDoes) {
  for (std::string_view lineEnd : {"\n", "\r\n", "\r"}) {
    const std::string input = MixedLines(lineEnd, 3000);
    for (const Variant& variant : Variants()) {
      for (std::size_t chunk : {std::size_t{1} << 16, std::size_t{4093}}) {
        SCOPED_TRACE(std::string(variant.name) + ", line end " + std::to_string(lineEnd.size()) +
                     ", chunk " + std::to_string(chunk));
        const std::string whole = ListThrough(input, variant.settings, 0, chunk);
        ASSERT_EQ(ListThrough(input, variant.settings, 1 << 16, chunk), whole);
        // A small buffer: lines meet its end all the time.
        ASSERT_EQ(ListThrough(input, variant.settings, 300, chunk), whole);
      }
    }
  }
}

// In a UTF-8 file the loop takes the lines that fit and the ASCII lines; a line to be
// split that holds other characters goes the whole way, by columns.
TEST(UsualLinesTest, ListsAUtf8FileAsTheWholePathDoes) {
  for (std::string_view lineEnd : {"\n", "\r\n"}) {
    const std::string input = MixedLines(lineEnd, 3000, true);
    for (const Variant& variant : Variants()) {
      SCOPED_TRACE(std::string(variant.name) + ", line end " + std::to_string(lineEnd.size()));
      ASSERT_EQ(ListThrough(input, variant.settings, 1 << 16, 1 << 16),
                ListThrough(input, variant.settings, 0, 1 << 16));
      ASSERT_EQ(ListThrough(input, variant.settings, 300, 4093),
                ListThrough(input, variant.settings, 0, 4093));
    }
  }
}

TEST(UsualLinesTest, StopsAtTheFileEndAndAtCtrlZ) {
  for (const std::string& input :
       {std::string("10 A\n20 B\n30 C"), std::string("10 A\n20 B\n\x1a 30 C\n40 D\n"),
        std::string("10 A\n20 B\n\x1a"), std::string("10 A\r\n20 B\r\n   \r\n"),
        std::string("\t\n\t\n"), std::string("A\rB\rC\r\x1a")}) {
    SCOPED_TRACE(input);
    for (const Variant& variant : Variants()) {
      EXPECT_EQ(ListThrough(input, variant.settings, 1 << 16, 1 << 16),
                ListThrough(input, variant.settings, 0, 1 << 16));
    }
  }
}

TEST(UsualLinesTest, ALineTooLongFailsAsOnTheWholePath) {
  const std::string input = "10 A\n" + std::string(40000, 'X') + "\n20 B\n";
  const std::string whole = ListThrough(input, Variants()[0].settings, 0, 1 << 16);
  // The line before is listed, the page not closed (margin 10).
  const std::string margin(10, ' ');
  EXPECT_EQ(whole, margin + "Page   1  TEST.BAS  12-22-1991 09:05:07\n\n" + margin +
                       "File Date & Time = 12-21-1991, 17:33:00\n\n" + margin +
                       "    1  0: 10 A\n<failed: Illegal function call>");
  EXPECT_EQ(ListThrough(input, Variants()[0].settings, 1 << 16, 1 << 16), whole);
}

// The lean loop's admission, refusal by refusal: after the file's first line, the loop
// takes the lines that follow for as long as it may; the line the reader reads next is
// the first it refused. Each row is a line the loop must refuse, or one it must take.
struct Admission {
  const char* name;
  std::string line;
  bool taken;
  std::string readAs = "";  // how the reader gives the refused line, when not as written
};

// The line the reader gives after the lean loop stopped, or what ended the reading.
std::string FirstRefused(const std::string& bytes, const ListingSettings& settings,
                         std::size_t chunk = 1 << 16,
                         void (*prepare)(ListingState&, ListingContext&) = nullptr,
                         std::size_t lentBuffer = 1 << 16, bool consoleIsScreen = false) {
  MemoryInput input(bytes, FileStamp{}, chunk);
  SourceReader reader(input);
  EXPECT_TRUE(reader.ReadLine());
  std::string listing;
  std::unique_ptr<OutputChannel> channel;
  if (lentBuffer != 0) {
    channel = std::make_unique<LendingChannel>(listing, lentBuffer);
  } else {
    channel = std::make_unique<CollectingChannel>(listing);
  }
  RecordingConsole console;
  console.isScreen = consoleIsScreen;  // printing, the running number shows there
  ListingState state;
  state.page.number = 1;  // the first line was listed on the first page
  state.page.linesOnPage = 6;
  ListingContext context(settings, state, *channel, console);
  context.utf8 = reader.Utf8();
  if (prepare != nullptr) prepare(state, context);
  ListUsualLines(context, reader);
  try {
    if (reader.AtEnd() || !reader.ReadLine()) return "<end>";
  } catch (const Failure& failure) {
    return "<" + failure.message + ">";
  }
  return std::string(reader.Line());
}

ListingSettings PrinterWithTabs(int tabWidth) {
  ListingSettings settings;
  settings.outputDevice = OutputDevice::kPrinter;
  settings.tabWidth = tabWidth;
  return settings;
}

// What follows the line looked at: a line long enough that the loop looks at it whole (a
// line that begins in the block's last 64 bytes goes the whole way), then the file's last.
const std::string kTail = "after\n" + std::string(200, 'T') + "\nlast\n";

TEST(UsualLinesTest, RefusesExactlyTheLinesTheWholePathMustTake) {
  const Admission rows[] = {
      {"a short line", "PRINT 1", true},
      {"an empty line", "", true},
      {"blanks only", "    ", true},
      {"indented by blanks", "      X = 1", true},
      {"indented by tabs", "\t\tX = 1", true},
      {"tabs inside", "A\tB\tC", true},
      {"a long line", std::string(300, 'L'), true},
      {"a long line with tabs", "\t" + std::string(100, 'L') + "\tM", true},
      {"tabs only", "\t\t", false},
      {"a form feed", "A\fB", false},
      {"a NUL", std::string("A\0B", 3), false, "AB"},
      {"a lone CR in a file of LF ends", "A\rB", false},
      {"a byte below 32", "A\x01B", false},
      {"longer than a line may be", std::string(40000, 'X'), false, "<Illegal function call>"},
  };
  for (const Admission& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string file = "FIRST\nusual\n" + row.line + "\n" + kTail;
    const std::string expected = row.taken ? "last" : row.readAs.empty() ? row.line : row.readAs;
    EXPECT_EQ(FirstRefused(file, PrinterWithTabs(2)), expected);
  }
}

TEST(UsualLinesTest, RefusesWhatOnlyTheWholePathKnows) {
  const std::string file = "FIRST\nusual\nnext\n" + kTail;
  const ListingSettings printer = PrinterWithTabs(2);
  const std::string t200(200, 'T');
  EXPECT_EQ(FirstRefused(file, printer), "last");
  // The file's last line, and the one before a Ctrl-Z.
  EXPECT_EQ(FirstRefused("FIRST\nusual\n" + t200 + "\nlast", printer), "last");
  EXPECT_EQ(FirstRefused("FIRST\nusual\n" + t200 + "\nlast\n\x1a more\n", printer), "last");
  // A line at the end of the block read (200 bytes here), and across it.
  EXPECT_EQ(FirstRefused("FIRST\nusual\n" + std::string(180, 'X') + "\nacross the end\n" + kTail,
                         printer, 200),
            "across the end");
  // Tabs that vanish with a tab width of 0 (seventy tabs: more than the reader's marks
  // tell of).
  EXPECT_EQ(
      FirstRefused("FIRST\nusual\n" + std::string(70, '\t') + "\n" + kTail, PrinterWithTabs(0)),
      std::string(70, '\t'));
  // In a UTF-8 file the lines that are not ASCII are taken too: one that fits by its
  // columns and not by its bytes, one to be split (by columns).
  const std::string accents = "\xC3\xA9\xC3\xA9";
  EXPECT_EQ(FirstRefused("FIRST \xC3\xA9\n" + accents + "\n" + Times(accents, 20) + "\n" +
                             std::string(90, 'e') + accents + "\n" + kTail,
                         printer),
            "last");
  // A page break or the text after a form feed waiting, no page yet, the running number
  // on the console, a channel that lends no buffer, tab stops: the loop takes nothing.
  using Prepare = void (*)(ListingState&, ListingContext&);
  const Prepare waiting[] = {
      [](ListingState& s, ListingContext&) { s.page.pageBreak = PageBreakState::kRequested; },
      [](ListingState& s, ListingContext&) { s.line.hasPending = true; },
      [](ListingState& s, ListingContext&) { s.page.number = 0; },
  };
  for (Prepare prepare : waiting) EXPECT_EQ(FirstRefused(file, printer, 1 << 16, prepare), "usual");
  EXPECT_EQ(FirstRefused(file, printer, 1 << 16, nullptr, 1 << 16, true), "usual");
  EXPECT_EQ(FirstRefused(file, printer, 1 << 16, nullptr, 0), "usual");
  // Tab stops, whose columns only the whole path counts.
  ListingSettings stops = printer;
  stops.tabStops = 4;
  EXPECT_EQ(FirstRefused(file, stops), "usual");
}

}  // namespace
}  // namespace tav::testing
