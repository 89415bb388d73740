// The rule that splits a text too long for its listing line, on plain values: inline, so
// that the lean loop for usual lines (usual_lines.cpp) keeps its locals in registers
// across a split instead of spilling them around a call.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "listing/listing_context.h"

namespace tav {

// A text to be split, as plain values: `indent` blanks, then `size` bytes at `rest`.
struct SplitText {
  std::size_t indent = 0;
  const char* rest = nullptr;
  std::size_t size = 0;
  std::size_t Length() const { return indent + size; }
};
// One listing line's part of a text too long for it: `blanks` blanks and the first `count`
// bytes of `text.rest` go on the line (`text` after a run that left no room was dropped),
// and `next` is what is left, indented, trailing blanks removed (empty: Length() 0).
struct SplitResult {
  SplitText text;
  std::size_t blanks = 0;
  std::size_t count = 0;
  SplitText next;
};

// Whether a text of `length` columns goes on a listing line whole: it leaves the line's
// last column free. A longer one is split.
inline bool FitsWhole(std::int64_t length, std::int64_t availableWidth) {
  return length < availableWidth;
}

// A text that goes on its listing line whole, as a split's result: nothing is left.
inline SplitResult Whole(const SplitText& text) {
  SplitResult whole;
  whole.text = text;
  whole.blanks = text.indent;
  whole.count = text.size;
  whole.next.rest = text.rest + text.size;
  return whole;
}

namespace split_rule {

// Drops the first `count` characters, blanks first.
inline void DropFront(SplitText& text, std::size_t count) {
  if (count <= text.indent) {
    text.indent -= count;
    return;
  }
  const std::size_t dropped = std::min(count - text.indent, text.size);
  text.rest += dropped;
  text.size -= dropped;
  text.indent = 0;
}

// The position after the indentation run of `text`: its leading blanks, then the
// indentation characters that follow them, the run stopping before `lineWidth`.
inline std::int64_t RunEnd(const SplitText& text, const CharClasses& classes,
                           std::int64_t lineWidth) {
  const std::int64_t indent = static_cast<std::int64_t>(text.indent);
  if (indent + 1 >= lineWidth) return lineWidth;
  const std::int64_t limit = std::min(static_cast<std::int64_t>(text.size), lineWidth - 1 - indent);
  // Four bytes at a time, the run a count of trailing zeros of the bytes that are no
  // indentation: the run is short (four did better than eight and than one), and one look
  // costs no branch at each byte. Bytes past
  // the text (it has kTextRoom after it) only ever lengthen a run that `limit` cuts.
  std::int64_t i = 0;
  while (i < limit) {
    std::uint32_t looks = 0;
    for (int j = 0; j < 4; ++j) {
      looks |= std::uint32_t{classes.SearchLook(text.rest[i + j])} << (8 * j);
    }
    const std::uint32_t others = ~looks & CharClasses::kLookIndentation * 0x01010101u;
    const int ones = std::countr_zero(others) / 8;
    i += ones;
    if (ones < 4) break;
  }
  return indent + 1 + std::min(i, limit);
}

// How far the characters of a text that end by a column reach, as a measure tells it:
// `position` is that of the last of them (positions count the leading blanks, then the
// bytes of the rest, from 1), and `fits` says that the whole text takes fewer columns than
// the room, so that it goes on the line whole.
struct SplitReach {
  std::int64_t position = 0;
  bool fits = false;
};

// The measure of a text of single bytes: a byte is a column.
struct ByteMeasure {
  SplitReach Reach(const SplitText& text, std::int64_t width) const {
    return {width, FitsWhole(static_cast<std::int64_t>(text.Length()), width)};
  }
  // The run's end as the measure keeps it: every byte is a character of its own.
  std::int64_t RunEnd(const SplitText&, std::int64_t runEnd) const { return runEnd; }
  // The cut after position `n`, moved past what must stay with the character before it.
  std::int64_t PastMarks(const SplitText&, std::int64_t n) const { return n; }
  // The bytes of no column a text begins with: none, every byte is a column.
  std::int64_t ColumnlessStart(const SplitText&) const { return 0; }
};

}  // namespace split_rule

// The split of `whole` at the break chosen at or before the available width, in the
// columns of `measure` (bytes, or the display columns of a UTF-8 text): the one rule, for
// the whole path (CutText) in bytes and in columns, and for the lean loop. Break and
// indentation characters are ASCII, a column each under every measure, so the run, the
// search and the side of the cut look at bytes; the measure says only how far the room
// reaches and what stays with a character.
template <class Measure = split_rule::ByteMeasure>
inline SplitResult SplitAtBreak(const SplitText& whole, const CharClasses& classes,
                                std::int64_t availableWidth, std::int64_t lineWidth,
                                bool autoIndent, const Measure& measure = Measure{}) {
  SplitText text = whole;
  std::int64_t length = 0;
  std::int64_t runEnd = 1;
  for (;;) {
    length = static_cast<std::int64_t>(text.Length());
    runEnd = autoIndent ? measure.RunEnd(text, split_rule::RunEnd(text, classes, lineWidth)) : 1;
    // A run that leaves no room for text is dropped, delimiters and all.
    if (availableWidth > runEnd || runEnd == 1) break;
    split_rule::DropFront(text, static_cast<std::size_t>(runEnd - 1));
  }
  const split_rule::SplitReach reach = measure.Reach(text, availableWidth);

  // Backward from the reach; a position past the end counts as a space. The leading blanks
  // are positions 1 to `indent`, the rest of the text follows them.
  std::int64_t cutPosition = 0;
  const std::int64_t indent = static_cast<std::int64_t>(text.indent);
  if (reach.fits) [[unlikely]] {
    cutPosition = length;
  } else {
    // Over the rest of the text first: position k is rest[k - indent - 1] there.
    const std::int64_t lowest = std::max(runEnd, indent + 1);
    std::int64_t k = reach.position;
    const char* rest = text.rest;
    auto at = [&](std::int64_t position) { return rest[position - indent - 1]; };
    // Eight positions at a time while all lie above the bound: a break is seldom further
    // back, and one look at eight costs no guess at where it stops. The eight lookups make
    // one word of a byte each, which also tells on which side of the break the cut falls,
    // so the cut waits for no further load of the text and the table.
    bool found = false;
    bool cutsAfter = false;
    while (k - 7 >= lowest) {
      const char* c = rest + (k - indent - 1);
      std::uint64_t looks = 0;
      for (int i = 0; i < 8; ++i) looks |= std::uint64_t{classes.SearchLook(c[-i])} << (8 * i);
      if (const std::uint64_t breaks = looks & CharClasses::kLookBreaks * 0x0101010101010101u;
          breaks != 0) {
        const int bit = std::countr_zero(breaks);
        k -= bit / 8;
        cutsAfter = (looks >> bit & CharClasses::kLookCutsAfter) != 0;
        found = true;
        break;
      }
      k -= 8;
    }
    if (!found) {
      while (k >= lowest && !classes.Breaks(at(k))) --k;
      cutsAfter = k >= lowest && classes.CutsAfter(at(k));
    }
    // A cut before the text's first character is none: the text is cut at the reach.
    if (k >= lowest) cutPosition = k - (cutsAfter ? 0 : 1);
    // So is a cut after nothing but characters of no column: the break stands in the
    // first column.
    if (cutPosition > 0 && cutPosition == measure.ColumnlessStart(text)) cutPosition = 0;
    // Then a blank of the leading blanks, if the run leaves one.
    if (k < lowest && k >= runEnd) cutPosition = k;
  }
  std::int64_t n = cutPosition > 0 ? cutPosition : reach.position;
  if (n < runEnd) n = runEnd;
  n = measure.PastMarks(text, n);

  SplitResult result;
  result.text = text;
  const std::size_t count = static_cast<std::size_t>(std::min(n, length));
  result.blanks = std::min(count, text.indent);
  result.count = count - result.blanks;
  if (length > n) [[likely]] {
    result.next = text;
    split_rule::DropFront(result.next, static_cast<std::size_t>(n));
    result.next.indent += static_cast<std::size_t>(runEnd - 1);
    result.next.size = TrimmedSize(result.next.rest, result.next.size);
    if (result.next.size == 0) result.next.indent = 0;
  } else {
    result.next.rest = text.rest + text.size;
  }
  return result;
}

}  // namespace tav
