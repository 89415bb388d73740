// A source line's way from its text to its listing lines (segments), written once for the
// lean loop (usual_lines.cpp) and the whole path (line_processing.cpp): the blank that an
// empty line lists as, the indentation of leading tabs, the page count, the fit test, and
// the loop over the segments. Inline, on plain values, so that the lean loop keeps its
// locals in registers around it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "listing/split_rule.h"
#include "text/text_room.h"

namespace tav {

// An empty line is listed as one blank; the rest is room to read past it.
inline constexpr char kBlankLineBytes[1 + kTextRoom] = {' '};
inline constexpr std::string_view kBlankLine(kBlankLineBytes, 1);

// The blanks `text` begins with; it holds a byte that is not a blank, and 16 bytes can be
// read past it. Sixteen bytes at a time, one compare and a count of trailing ones: no
// branch at each blank (C indentation by blanks is seldom deeper than 16).
inline std::size_t LeadingBlanks(const char* text) {
  std::size_t count = 0;
#if defined(__SSE2__)
  for (;;) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + count));
    const unsigned blanks =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '))));
    if (blanks != 0xFFFF) return count + static_cast<std::size_t>(std::countr_one(blanks));
    count += 16;
  }
#else
  while (text[count] == ' ') ++count;
  return count;
#endif
}

// A line of `size` bytes that begins with `tabs` tabs, holds no other tab and more than
// them (with 16 bytes readable past it), as plain values: the tabs and the blanks after
// them become the indentation count, uncopied.
inline SplitText AfterLeadingTabs(const char* line, std::size_t size, std::size_t tabs,
                                  std::size_t tabWidth) {
  const std::size_t blanks = LeadingBlanks(line + tabs);
  return {tabs * tabWidth + blanks, line + tabs + blanks, size - tabs - blanks};
}

// Whether the page holds one more listing line after the `linesOnPage` it has; when not,
// the page header comes first (and counts the line).
inline bool PageHasRoom(std::int64_t linesOnPage, std::int64_t pageLength) {
  return linesOnPage < pageLength;
}

// Writes `text` as listing lines: the first with `head`, the others with `continued`.
// Before each, `countOnPage()` counts it on the page (a page header first, when due); a
// text that fits goes whole to `put(head, blanks, text)`, a longer one is cut by
// `split(text)` (a SplitResult) and its rest goes on the next listing line.
template <class CountOnPage, class Put, class Split>
inline void WriteSegments(SplitText text, std::string_view head, std::string_view continued,
                          std::int64_t availableWidth, CountOnPage&& countOnPage, Put&& put,
                          Split&& split) {
  for (;; head = continued) {
    countOnPage();
    bool done = true;
    if (FitsWhole(static_cast<std::int64_t>(text.Length()), availableWidth)) [[likely]] {
      put(head, text.indent, std::string_view(text.rest, text.size));
    } else {
      const SplitResult cut = split(text);
      put(head, cut.blanks, std::string_view(cut.text.rest, cut.count));
      text = cut.next;
      done = text.Length() == 0;
    }
    if (done) break;
  }
}

}  // namespace tav
