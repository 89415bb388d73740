#include "listing/line_fitting.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace tav {
namespace {

// Writes a listing line of `head` and the first `count` characters of `text` (fewer if
// it is shorter).
void WriteLeading(OutputChannel& output, std::string_view head, const LineText& text,
                  std::size_t count) {
  count = std::min(count, text.Length());
  std::size_t blanks = std::min(count, text.Indent());
  output.WriteLine(head, blanks, text.Rest().substr(0, count - blanks));
}

// The position after the indentation run of `text`: its leading blanks, then the
// indentation characters that follow them, the run stopping before `lineWidth`.
std::int64_t RunEnd(const LineText& text, const CharClasses& classes, std::int64_t lineWidth) {
  const std::int64_t indent = static_cast<std::int64_t>(text.Indent());
  if (indent + 1 >= lineWidth) return lineWidth;
  std::string_view rest = text.Rest();
  const std::int64_t limit =
      std::min(static_cast<std::int64_t>(rest.size()), lineWidth - 1 - indent);
  std::int64_t i = 0;
  while (i < limit && classes.Indentation(rest[static_cast<std::size_t>(i)])) ++i;
  return indent + 1 + i;
}

}  // namespace

CharClasses::CharClasses(const ListingSettings& settings) {
  for (char c : settings.breakAfterChars) flags_[Index(c)] |= kAfter;
  for (char c : settings.breakBeforeChars) flags_[Index(c)] |= kBefore | kIndent;
  flags_[Index('\'')] |= kIndent;
  flags_[Index(' ')] |= kIndent | kSpace;
}

void SplitSegment(ListingContext& context, std::string_view head) {
  LineText& text = context.state.currentText;
  const ListingSettings& settings = context.settings;
  const CharClasses& classes = context.classes;
  const std::int64_t availableWidth = context.availableWidth;
  const std::int64_t lineWidth = settings.lineWidth;

  std::int64_t length = 0;
  std::int64_t runEnd = 1;
  for (;;) {
    length = static_cast<std::int64_t>(text.Length());
    runEnd = settings.autoIndent ? RunEnd(text, classes, lineWidth) : 1;
    // A run that leaves no room for text is dropped, delimiters and all.
    if (availableWidth > runEnd || runEnd == 1) break;
    text.DropFront(runEnd - 1);
  }

  // Backward from the available width; a position past the end counts as a space. The
  // leading blanks are positions 1 to `indent`, the rest of the text follows them.
  std::int64_t cutPosition = 0;
  const std::int64_t indent = static_cast<std::int64_t>(text.Indent());
  if (availableWidth > length) {
    cutPosition = availableWidth;
  } else {
    // Over the rest of the text first: position k is rest[k - indent - 1] there.
    const std::int64_t lowest = std::max(runEnd, indent + 1);
    std::int64_t k = availableWidth;
    const char* rest = text.Rest().data();
    auto at = [&](std::int64_t position) { return rest[position - indent - 1]; };
    // Eight positions at a time while all lie above the bound: a break is seldom further
    // back, and one look at eight costs no guess at where it stops.
    while (k - 7 >= lowest) {
      const char* c = rest + (k - indent - 1);
      unsigned breaks = 0;
      for (int i = 0; i < 8; ++i) breaks |= unsigned{classes.Breaks(c[-i])} << i;
      if (breaks != 0) {
        k -= std::countr_zero(breaks);
        break;
      }
      k -= 8;
    }
    if (k >= lowest) {
      while (!classes.Breaks(at(k)) && --k >= lowest) {
      }
    }
    if (k >= lowest) cutPosition = at(k) == ' ' || classes.BreakAfter(at(k)) ? k : k - 1;
    // Then a blank of the leading blanks, if the run leaves one.
    if (k < lowest && k >= runEnd) cutPosition = k;
  }
  std::int64_t n = cutPosition > 0 ? cutPosition : availableWidth;
  if (n < runEnd) n = runEnd;

  WriteLeading(context.output, head, text, n);
  if (length > n) {
    text.Continue(runEnd - 1, n + 1);
  } else {
    text.Clear();
  }
  text.RemoveTrailingSpaces();
  if (!text.Empty()) context.state.moreToPrint = true;
}

}  // namespace tav
