// --pages: only the chosen pages of a listing go to the device, numbered as in the whole
// listing, their bytes those of the whole listing cut at its form feeds; the console's
// messages are as without it, and the screen pauses only before a page it shows.
#include "listing/page_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front/unix_options.h"
#include "support/fake_listing.h"
#include "support/page_cut.h"

namespace tav::testing {
namespace {

// 25 lines at 10 lines a page: four pages, the first shorter by the stamp block, and a
// form feed of the text that starts a page of its own.
std::string FourPages() {
  std::string text;
  for (int i = 1; i <= 25; ++i) {
    text += std::to_string(i * 10) + " PRINT " + std::to_string(i) + (i == 20 ? "\f" : "") + "\n";
  }
  return text;
}

ListingSettings PrinterPages(const char* list) {
  ListingSettings settings;
  settings.outputDevice = OutputDevice::kPrinter;
  settings.leftMargin = 0;
  settings.pageLength = 10;
  if (list != nullptr) settings.pages = ReadPageList(list).value();
  return settings;
}

TEST(PageSelectionTest, ChosenPagesAreTheWholeListingsCutAtItsFormFeeds) {
  const std::string file = FourPages();
  const FakeListing whole = ListOnFakes(file, PrinterPages(nullptr));
  ASSERT_EQ(whole.failure, "");
  const std::string closed = "<closed>";
  ASSERT_EQ(whole.listing.substr(whole.listing.size() - closed.size()), closed);
  const std::string bytes = whole.listing.substr(0, whole.listing.size() - closed.size());
  const std::vector<std::string> pages = PagesOf(bytes, true);
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages[1].rfind("\f\nPage   2  TEST.BAS", 0), 0u);
  EXPECT_EQ(pages[3].substr(pages[3].size() - 3), "\n\f\n");  // the closing form feed

  struct Row {
    const char* list;
    std::string expected;
  } rows[] = {
      {"2", pages[1]},
      {"2-3", pages[1] + pages[2]},
      {"3-", pages[2] + pages[3]},
      {"-1", pages[0]},
      {"1,3", pages[0] + pages[2]},
      {"4", pages[3]},
      {"3,1-2,2", pages[0] + pages[1] + pages[2]},  // in the listing's order, each once
      {"5", ""},                                    // past the end
      {"1-", bytes},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.list);
    // Through a channel that lends a buffer (the lean loop, the printer's way) and one
    // that does not, and a small one that fills on every line.
    for (std::size_t lent : {std::size_t{0}, std::size_t{1} << 16, std::size_t{81}}) {
      SCOPED_TRACE(lent);
      const FakeListing chosen = ListOnFakes(file, PrinterPages(row.list), 1 << 16, lent);
      EXPECT_EQ(chosen.failure, "");
      EXPECT_EQ(chosen.listing, row.expected + closed);
      // The header echo and the completion message, as without --pages.
      EXPECT_EQ(chosen.console, whole.console);
    }
  }
}

// The screen shows the chosen pages only, and pauses before each of them; the pause and
// the form feed at the end go with the last page.
TEST(PageSelectionTest, TheScreenPausesOnlyBeforeThePagesItShows) {
  const std::string file = FourPages();
  ListingSettings screen;
  screen.pageLength = 10;
  const FakeListing whole = ListOnFakes(file, screen);
  const std::string bytes = whole.listing.substr(0, whole.listing.size() - 8);
  const std::vector<std::string> pages = PagesOf(bytes, true);
  ASSERT_EQ(pages.size(), 4u);
  const std::string echo = "TEST.BAS  12-22-1991 09:05:07\n";
  const std::string done = "Print of file TEST.BAS is complete.\n";
  EXPECT_EQ(whole.console, echo + "<pause><pause><pause><pause><pause>" + done);
  struct Row {
    const char* list;
    int pauses;
  } rows[] = {
      {"2", 1}, {"2-3", 2}, {"3-", 3}, {"-1", 1}, {"1,3", 2}, {"4", 2}, {"5", 0}, {"1-", 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.list);
    screen.pages = ReadPageList(row.list).value();
    const FakeListing chosen = ListOnFakes(file, screen);
    EXPECT_EQ(chosen.listing, ChosenPages(bytes, true, screen.pages) + "<closed>");
    std::string pauses;
    for (int i = 0; i < row.pauses; ++i) pauses += "<pause>";
    EXPECT_EQ(chosen.console, echo + pauses + done);
  }
}

TEST(PageSelectionTest, AListingWithNoPageHasItsEndWithPageOne) {
  // A file of one empty line lists no page: only the closing form feed (and on the screen
  // its pause), which goes with page 1.
  for (const char* list : {"1", "2-"}) {
    SCOPED_TRACE(list);
    const bool first = list[0] == '1';
    ListingSettings screen;
    screen.pages = ReadPageList(list).value();
    const FakeListing run = ListOnFakes("\r\n", screen);
    EXPECT_EQ(run.listing, std::string(first ? "\f\n" : "") + "<closed>");
    EXPECT_EQ(run.console, std::string("TEST.BAS  12-22-1991 09:05:07\n") +
                               (first ? "<pause>" : "") + "Print of file TEST.BAS is complete.\n");
  }
}

}  // namespace
}  // namespace tav::testing
