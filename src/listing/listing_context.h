// What the engine's routines share while one listing runs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "listing/line_head.h"
#include "listing/listing_settings.h"
#include "platform/console.h"
#include "platform/output_channel.h"

namespace tav {

// Membership of every byte in the break and indentation sets, looked up once per byte.
class CharClasses {
 public:
  explicit CharClasses(const ListingSettings& settings);
  bool BreakAfter(char c) const { return flags_[Index(c)] & kAfter; }
  bool BreakBefore(char c) const { return flags_[Index(c)] & kBefore; }
  bool Indentation(char c) const { return flags_[Index(c)] & kIndent; }
  // A break may fall at `c`: a space, a break-after or a break-before character.
  bool Breaks(char c) const { return flags_[Index(c)] & (kSpace | kAfter | kBefore); }

 private:
  enum : std::uint8_t { kAfter = 1, kBefore = 2, kIndent = 4, kSpace = 8 };
  static std::size_t Index(char c) { return static_cast<unsigned char>(c); }
  std::array<std::uint8_t, 256> flags_{};
};

struct ListingContext {
  const ListingSettings& settings;
  ListingState& state;
  OutputChannel& output;
  Console& console;
  CharClasses classes{settings};
  // The running line number on the console: while printing, when the console is the screen.
  const bool showProgress = !settings.ToScreen() && console.IsScreen();
  // False when the caller knows that `currentText` holds no tab, or no form feed (the
  // reader saw none in the line), so that it is not searched for them.
  bool textMayHoldTabs = true;
  bool textMayHoldFormFeeds = true;
  // When more than 0, the text begins with this many tabs and holds no other tab.
  std::size_t textLeadingTabs = 0;
  // When true, the text is a line of up to 64 bytes whose tabs are the set bits of
  // `textTabMask`, and it may be read SourceReader::kReadPastLine bytes past its end.
  bool textTabsMarked = false;
  std::uint64_t textTabMask = 0;
  bool utf8 = false;  // the file is UTF-8: a character is a sequence, its width columns
  // In a UTF-8 file, false when the text is known to be ASCII, so that it splits as bytes.
  bool textMayHoldNonAscii = true;
  std::string scratch;  // reused by tab expansion
  // The room for text on a listing line: the width without the margin and prefix.
  const std::int64_t availableWidth = settings.lineWidth - settings.PrefixWidth();
  LineHead lineHead{settings.leftMargin, settings.showNumbers != 0};

  ListingContext(const ListingSettings& s, ListingState& st, OutputChannel& out, Console& con)
      : settings(s), state(st), output(out), console(con) {}
};

}  // namespace tav
