// The two records every listing routine shares: the settings fixed by the command line and
// the running state of one listing.
#pragma once

#include <cstdint>
#include <string>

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

struct ListingSettings {
  int pageLength = 20;
  int lineWidth = 80;
  int leftMargin = 0;
  bool showNumbers = true;
  bool autoIndent = true;
  OutputDevice outputDevice = OutputDevice::kScreen;
  int tabWidth = 2;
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

// Replaces both break sets with the C sets.
void SelectCLanguage(ListingSettings& settings);

enum class PageBreakState { kNone = 0, kRequested = 1, kDeferred = 2 };

// Counters are 64-bit: line and page numbers keep counting past 32,767.
struct ListingState {
  std::int64_t lineNumber = 0;
  std::int64_t pageNumber = 0;
  std::int64_t linesOnPage = 9999;
  std::int64_t lastNumberedLine = 0;
  std::int64_t levelNumber = 0;
  PageBreakState pageBreak = PageBreakState::kNone;
  // `currentText` and `pendingText` are spans of one buffer, so that neither a split
  // nor a form feed copies the rest of a line.
  LineText currentText;
  TextSpan pendingText;
  bool hasPending = false;
  bool moreToPrint = false;
  std::string headerText;
  FileStamp fileStamp;
};

}  // namespace tav
