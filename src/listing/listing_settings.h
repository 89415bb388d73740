// The two records every listing routine shares: the settings fixed by the command line and
// the running state of one listing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lexer/lexer.h"
#include "listing/line_text.h"
#include "platform/devices.h"

namespace tav {

// The break sets of the two source languages. The order inside a set carries no meaning.
inline constexpr char kBasicBreakBefore[] = "*(+-{[<~\\\"`";
inline constexpr char kBasicBreakAfter[] = ",;:>?/!@#$%&)=}]|'\"";
inline constexpr char kCBreakBefore[] = "*(+-{[<~\\%&!`\"";
inline constexpr char kCBreakAfter[] = ",;:>?/@#$)=}]|'\"";

// The screen's width, whatever lineWidth says: the width the screen is opened with.
inline constexpr int kScreenWidth = 80;

// Pages `first` to `last` of a listing, counted from 1 (--pages).
struct PageRange {
  std::int64_t first = 1;
  std::int64_t last = INT64_MAX;
};

struct ListingSettings {
  int pageLength = 20;
  int lineWidth = 80;
  int leftMargin = 0;
  bool showNumbers = true;
  bool autoIndent = true;
  OutputDevice outputDevice = OutputDevice::kScreen;
  int tabWidth = 2;
  // --tabs=N: a tab moves the text to the next multiple of N columns; 0: the design's blanks.
  int tabStops = 0;
  // --pages: the pages that go to the device; none listed: every page.
  std::vector<PageRange> pages;
  // --highlight: never, or as the device can (the device applies NO_COLOR).
  HighlightMode highlight = HighlightMode::kAuto;
  // The language the text is highlighted as (the one the break sets are chosen for).
  SourceLanguage language = SourceLanguage::kBasic;
  std::string breakAfterChars = kBasicBreakAfter;
  std::string breakBeforeChars = kBasicBreakBefore;

  // The columns every listing line spends before its source text.
  int PrefixWidth() const { return (showNumbers ? 10 : 0) + leftMargin; }
  // The characters whose run at the start of a text is its indentation.
  std::string IndentChars() const { return breakBeforeChars + "' "; }
  // The width the device is opened with.
  int DeviceWidth() const {
    return outputDevice == OutputDevice::kScreen ? kScreenWidth : lineWidth;
  }
};

// Replaces both break sets with the C sets, and highlights as C.
void SelectCLanguage(ListingSettings& settings);

// A form feed requests a new page for the line after the text that held it.
enum class PageBreakState { kNone = 0, kRequested = 1 };

// Every line is listed at this level: the head shows it, and nothing changes it.
inline constexpr std::int64_t kLevelNumber = 0;

// The running state of one listing, in its parts. Counters are 64-bit: line and page
// numbers keep counting past 32,767.
struct ListingState {
  // Where the listing stands in its pages.
  struct Page {
    std::int64_t number = 0;  // of the page being filled; 0 before the first
    std::int64_t linesOnPage = 9999;
    PageBreakState pageBreak = PageBreakState::kNone;
  };
  // The numbering of the source lines.
  struct Numbering {
    std::int64_t lineNumber = 0;
    std::int64_t lastNumberedLine = 0;  // whose head was written with its number
  };
  // The source line being printed. `currentText` and `pendingText` are spans of one
  // buffer, so that neither a split nor a form feed copies the rest of a line.
  struct Line {
    LineText currentText;
    TextSpan pendingText;  // after a form feed, for the next page
    bool hasPending = false;
  };
  // What the page headers show.
  struct Header {
    std::string text;
    FileStamp fileStamp;
  };

  Page page;
  Numbering numbering;
  Line line;
  Header header;
};

}  // namespace tav
