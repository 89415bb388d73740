// Fitting one output line, and splitting a text too long for it.
#pragma once

#include <cstdint>
#include <string_view>

#include "listing/listing_context.h"
#include "listing/split_rule.h"

namespace tav {

// Prints the part of `currentText` up to the break chosen at or before the available
// width, and leaves "indentation + rest" in `currentText`, trailing blanks removed;
// `moreToPrint` becomes true when that is not empty.
void SplitSegment(ListingContext& context, std::string_view head);
// FitOrSplit for a UTF-8 file, past the byte count's quick answer: widths and positions
// are display columns, and no cut falls inside a character or before the zero-width
// marks that follow it.
void FitOrSplitUtf8(ListingContext& context, std::string_view head);

// Prints one listing line: `head` (the margin and prefix), one segment of `currentText`,
// the line end. A text that fits is printed whole; otherwise SplitSegment prints the
// part up to a break and leaves the indented rest in `currentText`, with `moreToPrint` true.
// Inline: most segments fit, and take only this.
inline void FitOrSplit(ListingContext& context, std::string_view head) {
  LineText& text = context.state.line.currentText;
  if (static_cast<std::int64_t>(text.Length()) < context.availableWidth) {
    context.output.WriteLine(head, text.Indent(), text.Rest());
    text.Clear();
    return;
  }
  // A UTF-8 text takes no more columns than it has bytes: one shorter than the room fits
  // by the count above, whatever it holds.
  if (context.utf8 && context.textMayHoldNonAscii) [[unlikely]] {
    FitOrSplitUtf8(context, head);
    return;
  }
  SplitSegment(context, head);
}

}  // namespace tav
