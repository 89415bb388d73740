// What the engine's routines share while one listing runs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lexer/lexer.h"
#include "listing/line_head.h"
#include "listing/line_hints.h"
#include "listing/listing_settings.h"
#include "platform/console.h"
#include "platform/output_channel.h"

namespace tav {

// Membership of every byte in the split's sets, one table made from the settings' sets,
// looked up once per byte.
class CharClasses {
 public:
  explicit CharClasses(const ListingSettings& settings);
  // The break falls after `c` (a space or a break-after character), not before it: one
  // lookup, where `c == ' ' || BreakAfter(c)` would be a branch on the text.
  bool CutsAfter(char c) const { return looks_[Index(c)] & kLookCutsAfter; }
  // `c` belongs to an indentation run (ListingSettings::IndentChars).
  bool Indentation(char c) const { return looks_[Index(c)] & kLookIndentation; }
  // A break may fall at `c`: a space, a break-after or a break-before character.
  bool Breaks(char c) const { return looks_[Index(c)] & kLookBreaks; }
  // The split's one lookup of `c`, a byte of bits: kLookBreaks (Breaks), kLookCutsAfter
  // (CutsAfter), kLookIndentation (Indentation). Lookups of several bytes make one word of
  // a byte each, whose bits a count of zeros finds with no branch at each byte.
  enum : std::uint8_t { kLookBreaks = 1, kLookCutsAfter = 2, kLookIndentation = 4 };
  std::uint8_t SearchLook(char c) const { return looks_[Index(c)]; }

 private:
  static std::size_t Index(char c) { return static_cast<unsigned char>(c); }
  std::array<std::uint8_t, 256> looks_{};
};

struct ListingContext {
  const ListingSettings& settings;
  ListingState& state;
  OutputChannel& output;
  Console& console;
  CharClasses classes{settings};
  // The running line number on the console: while printing, when the console is the screen.
  const bool showProgress = !output.IsScreen() && console.IsScreen();
  // The lean loop for usual lines may run: no progress count to show and no tab stops
  // (whose columns only ExpandTabs counts). One flag, so that its admission asks once.
  const bool usualLinesAllowed = !showProgress && settings.tabStops == 0;
  // What the reader saw of `currentText`, so that it is not searched for tabs and form
  // feeds again; the default knows nothing.
  LineHints textHints;
  bool utf8 = false;  // the file is UTF-8: a character is a sequence, its width columns
  // The bytes of the page header's file name when they are UTF-8 and the channel was told
  // single bytes (WriteUtf8Name); 0 otherwise.
  std::size_t utf8NameSize = 0;
  // In a UTF-8 file, false when the text is known to be ASCII, so that it splits as bytes.
  bool textMayHoldNonAscii = true;
  std::string scratch;  // reused by tab expansion
  // The room for text on a listing line: the width without the margin and prefix.
  const std::int64_t availableWidth = settings.lineWidth - settings.PrefixWidth();
  LineHead lineHead{settings.leftMargin, settings.showNumbers};
  // Set when the listing is highlighted (the channel draws classes and --highlight is not
  // never): one lexer for the listing, so that a file starts afresh. Each source line's
  // text is classified once, after tab expansion and before any split, into `lineClasses`;
  // the byte at offset `classOrigin + i` of the text's buffer has class lineClasses[i], so
  // every segment, continuation and the text after a form feed take theirs by offset.
  std::optional<Lexer> lexer;
  std::vector<Highlight> lineClasses;
  std::size_t classOrigin = 0;
  // With --pages, the channel `output` is, which BeginPage tells where each page begins;
  // none otherwise.
  class PageSelectingChannel* pageSelection = nullptr;

  ListingContext(const ListingSettings& s, ListingState& st, OutputChannel& out, Console& con)
      : settings(s), state(st), output(out), console(con) {}
};

}  // namespace tav
