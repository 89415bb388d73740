// One source line printed as one or more listing lines (segments).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "listing/line_fitting.h"
#include "listing/listing_context.h"

namespace tav {

// Prints `currentText` as the line `lineNumber`: for every segment it counts the page,
// starts a new page when the page is full or a break was requested, writes the margin
// and the number prefix and fits the text. Tabs become blanks; a form feed starts a new
// page after the current one, where the rest of the line continues.
void PrintSourceLine(ListingContext& context);

// Expands the tabs of `currentText`: a tab becomes `tabWidth` blanks, except that a tab
// that is the last character (and not the first) is removed.
void ExpandTabs(ListingContext& context);
// The same for a line as plain values: its leading blanks and tabs become the indentation
// count, and a rest that holds tabs is expanded into `out` (made large enough, with
// kTextRoom after the text), which the result then refers to.
SplitText ExpandTabsOf(std::string_view line, std::size_t tabWidth, std::string& out);
// The same for a line of up to 63 bytes whose tabs are the bits of `tabMask`, with kTextRoom
// readable after it, for a tab width of up to 16: by fixed-size moves, from tab to tab.
SplitText ExpandMarkedTabsOf(std::string_view line, std::uint64_t tabMask, std::size_t tabWidth,
                             std::string& out);
inline constexpr std::size_t kWidestMarkedTab = 16;

}  // namespace tav
