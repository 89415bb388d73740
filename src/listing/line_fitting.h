// Fitting one output line, and splitting a text too long for it.
#pragma once

#include <cstdint>

#include "listing/listing_context.h"

namespace tav {

// Prints the part of `currentText` up to the break chosen at or before the available
// width, and leaves "indentation + rest" in `currentText`, trailing blanks removed;
// `moreToPrint` becomes 1 when that is not empty.
void SplitSegment(ListingContext& context);

// Prints one segment of `currentText` (the margin and prefix are already written) and
// ends the line. A text that fits is printed whole; otherwise SplitSegment prints the
// part up to a break and leaves the indented rest in `currentText`, with `moreToPrint` 1.
// Inline: most segments fit, and take only this.
inline void FitOrSplit(ListingContext& context) {
  LineText& text = context.state.currentText;
  if (static_cast<std::int64_t>(text.Length()) < context.availableWidth) {
    OutputChannel& output = context.output;
    output.WriteBlanks(text.Indent());
    output.Write(text.Rest());
    output.EndLine();
    text.Clear();
    return;
  }
  SplitSegment(context);
}

}  // namespace tav
