// Tabs to tab stops (--tabs=N): a tab moves the text on to the next multiple of N columns,
// counted from the first column of the line's text, in display columns in a UTF-8 file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "listing/split_rule.h"

namespace tav {

// Whether the tab at offset `at` of a line of `size` bytes is dropped: the last character
// of the text, unless it is also the first. One rule for the design's blanks and the stops.
inline bool TabVanishes(std::size_t at, std::size_t size) {
  return at != 0 && at + 1 == size;
}

// The blanks of the tab at offset `at` of a line of `size` bytes that stands at `column`:
// to the next multiple of `stops`, or none for a tab that vanishes.
inline std::size_t BlanksToStop(std::size_t at, std::size_t size, std::size_t column,
                                std::size_t stops) {
  return TabVanishes(at, size) ? 0 : stops - column % stops;
}

// ExpandTabsOf with tab stops: the leading blanks and tabs become the indentation count
// (the column they reach), and a rest that holds tabs is expanded into `out` (made large
// enough, with kTextRoom after the text), which the result then refers to. `utf8`: columns
// are display columns, else bytes.
SplitText ExpandTabStopsOf(std::string_view line, std::size_t stops, bool utf8, std::string& out);

}  // namespace tav
