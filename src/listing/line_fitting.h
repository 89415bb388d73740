// Cutting a text too long for its listing line, by the file's measure.
#pragma once

#include <cstdint>
#include <string_view>

#include "listing/listing_context.h"
#include "listing/segment_writer.h"
#include "listing/split_rule.h"

namespace tav {

// CutText for a UTF-8 text that may hold other characters than ASCII: widths and
// positions are display columns, and no cut falls inside a character or before the
// zero-width marks that follow it. A text that fits by its columns comes back whole.
SplitResult CutUtf8Text(const ListingContext& context, const SplitText& text);

// The cut of a text that does not fit by its bytes: by the split rule, in bytes, or in a
// UTF-8 file in display columns. Inline: the bytes' way is the usual one.
inline SplitResult CutText(const ListingContext& context, const SplitText& text) {
  if (context.utf8 && context.textMayHoldNonAscii) [[unlikely]] {
    return CutUtf8Text(context, text);
  }
  return SplitAtBreak(text, context.classes, context.availableWidth, context.settings.lineWidth,
                      context.settings.autoIndent);
}

// A LineText as plain values.
inline SplitText Plain(const LineText& text) {
  const std::string_view rest = text.Rest();
  return {text.Indent(), rest.data(), rest.size()};
}

// Prints `currentText` as its listing lines, each with `head` and the line end, counted on
// no page: the segments of the whole path alone.
void PrintSegments(ListingContext& context, std::string_view head);

}  // namespace tav
