// One source line printed as one or more listing lines (segments).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "listing/line_fitting.h"
#include "listing/listing_context.h"
#include "listing/tab_stops.h"
#include "text/control_bytes.h"
#include "text/text_room.h"

namespace tav {

// Prints `currentText` as the line `lineNumber`: for every segment it counts the page,
// starts a new page when the page is full or a break was requested, writes the margin
// and the number prefix and fits the text. Tabs become blanks; a form feed starts a new
// page after the current one, where the rest of the line continues.
void PrintSourceLine(ListingContext& context);

// Expands the tabs of `currentText`: a tab becomes `tabWidth` blanks, or with tab stops
// the blanks to the next stop (ExpandTabStopsOf), except that a tab that is the last
// character (and not the first) is removed.
void ExpandTabs(ListingContext& context);
// The same for a line as plain values: its leading blanks and tabs become the indentation
// count, and a rest that holds tabs is expanded into `out` (made large enough, with
// kTextRoom after the text), which the result then refers to.
SplitText ExpandTabsOf(std::string_view line, std::size_t tabWidth, std::string& out);
inline constexpr std::size_t kWidestMarkedTab = 16;

// The blanks of the tab at offset `at` of a line of `size` bytes: tabWidth, except for
// one in the last position that is not also the first, which is dropped.
inline std::size_t BlanksOfTab(std::size_t at, std::size_t size, std::size_t tabWidth) {
  return TabVanishes(at, size) ? 0 : tabWidth;
}

// The run of blanks and tabs `line` begins with, and the indentation count it becomes.
struct LeadingRunOf {
  std::size_t run = 0;
  std::size_t indent = 0;
};
// The leading run of `line`: its blanks and tabs, the tabs' blanks counted by BlanksOfTab.
inline LeadingRunOf LeadingRun(std::string_view line, std::size_t tabWidth) {
  LeadingRunOf lead;
  for (; lead.run < line.size() && (line[lead.run] == ' ' || line[lead.run] == kTab); ++lead.run) {
    lead.indent += line[lead.run] == ' ' ? 1 : BlanksOfTab(lead.run, line.size(), tabWidth);
  }
  return lead;
}

// Writes `line` from offset `from` on into `to` with the tabs that are the bits of `tabs`
// expanded; returns the end of what it wrote. Each piece up to a tab is one 64-byte move
// (the line has kTextRoom after it), its blanks one 16-byte store, so `to` needs room for
// 64 * (kWidestMarkedTab + 1) + kTextRoom bytes. For a line of up to 63 bytes and a tab
// width of up to kWidestMarkedTab.
inline char* MoveMarkedTabs(char* to, std::string_view line, std::uint64_t tabs, std::size_t from,
                            std::size_t tabWidth) {
  for (; tabs != 0; tabs &= tabs - 1) {
    const std::size_t tab = static_cast<std::size_t>(std::countr_zero(tabs));
    Move64(to, line.data() + from);
    to += tab - from;
    std::memset(to, ' ', kWidestMarkedTab);
    to += BlanksOfTab(tab, line.size(), tabWidth);
    from = tab + 1;
  }
  Move64(to, line.data() + from);
  return to + (line.size() - from);
}

inline constexpr std::size_t kMarkedTabsRoom = 64 * (kWidestMarkedTab + 1) + kTextRoom;

// ExpandTabsOf for a line of up to 63 bytes whose tabs are the bits of `tabMask`, with
// kTextRoom readable after it, for a tab width of up to 16: by fixed-size moves, from tab
// to tab. Inline, so that the lean loop for usual lines keeps its locals in registers
// around it.
inline SplitText ExpandMarkedTabsOf(std::string_view line, std::uint64_t tabMask,
                                    std::size_t tabWidth, std::string& out) {
  // The leading blanks and tabs: the indentation count.
  const auto [run, indent] = LeadingRun(line, tabWidth);
  const std::uint64_t tabs = run < 64 ? tabMask & (~std::uint64_t{0} << run) : 0;
  if (tabs == 0) return {indent, line.data() + run, line.size() - run};
  if (out.size() < kMarkedTabsRoom) out.resize(kMarkedTabsRoom);
  char* end = MoveMarkedTabs(out.data(), line, tabs, run, tabWidth);
  return {indent, out.data(), static_cast<std::size_t>(end - out.data())};
}

}  // namespace tav
