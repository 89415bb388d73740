// What the reader saw of a line on its way through it, handed to the engine with the line
// so that the line need not be searched again.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tav {

// Every hint errs on the safe side: "may hold" is false only when certainly none, and a
// count or mask is given only when known. The default knows nothing of the line.
struct LineHints {
  bool mayHoldTabs = true;
  // A byte below 32 other than a tab (a form feed, say).
  bool mayHoldOtherControlBytes = true;
  // When more than 0, the line begins with this many tabs and holds no other tab.
  std::size_t leadingTabs = 0;
  // When true, the line has at most 64 bytes, no control byte but tabs, and bit i of
  // `tabMask` is set when byte i is a tab.
  bool tabsMarked = false;
  std::uint64_t tabMask = 0;

  // Nothing seen yet, the reader's start for each line: it sets what it meets.
  static constexpr LineHints NoneSeen() { return {false, false, 0, false, 0}; }
};

}  // namespace tav
