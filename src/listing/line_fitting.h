// Fitting one output line, and splitting a text too long for it.
#pragma once

#include <cstdint>
#include <string_view>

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
// The split of `text` at the break chosen at or before `availableWidth`: the one rule,
// for SplitSegment and for the lean loop.
SplitResult SplitAtBreak(SplitText text, const CharClasses& classes, std::int64_t availableWidth,
                         std::int64_t lineWidth, bool autoIndent);

// Prints the part of `currentText` up to the break chosen at or before the available
// width, and leaves "indentation + rest" in `currentText`, trailing blanks removed;
// `moreToPrint` becomes true when that is not empty.
void SplitSegment(ListingContext& context, std::string_view head);

// Prints one listing line: `head` (the margin and prefix), one segment of `currentText`,
// the line end. A text that fits is printed whole; otherwise SplitSegment prints the
// part up to a break and leaves the indented rest in `currentText`, with `moreToPrint` true.
// Inline: most segments fit, and take only this.
inline void FitOrSplit(ListingContext& context, std::string_view head) {
  LineText& text = context.state.currentText;
  if (static_cast<std::int64_t>(text.Length()) < context.availableWidth) {
    context.output.WriteLine(head, text.Indent(), text.Rest());
    text.Clear();
    return;
  }
  SplitSegment(context, head);
}

}  // namespace tav
