#include "listing/line_fitting.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "platform/utf8_text.h"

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

// The character at `rest[at]` of a UTF-8 text and its columns.
struct SizedChar {
  std::size_t length;
  int width;
};
SizedChar CharAt(std::string_view rest, std::size_t at) {
  if (static_cast<unsigned char>(rest[at]) < 0x80) return {1, 1};
  const Utf8Char c = DecodeUtf8(rest, at);
  return {c.length, CharWidth(c)};
}

// Whether a zero-width character begins at `rest[at]`: a mark that belongs to the
// character before it.
bool ZeroWidthAt(std::string_view rest, std::size_t at) {
  return at < rest.size() && CharAt(rest, at).width == 0;
}

// The columns of a UTF-8 text, counted only until they reach `enough`.
std::int64_t ColumnsUpTo(const LineText& text, std::int64_t enough) {
  std::int64_t columns = static_cast<std::int64_t>(text.Indent());
  const std::string_view rest = text.Rest();
  for (std::size_t at = 0; at < rest.size() && columns < enough;) {
    const SizedChar c = CharAt(rest, at);
    columns += c.width;
    at += c.length;
  }
  return columns;
}

// RunEnd for a UTF-8 text: the indentation characters are ASCII, so the run is the same,
// except that its last character stays out of it when a mark follows it (dropped or
// turned into a blank, it would leave the mark without its character).
std::int64_t RunEndUtf8(const LineText& text, const CharClasses& classes, std::int64_t lineWidth) {
  const std::int64_t runEnd = RunEnd(text, classes, lineWidth);
  const std::int64_t indent = static_cast<std::int64_t>(text.Indent());
  if (runEnd > 1 && runEnd > indent &&
      ZeroWidthAt(text.Rest(), static_cast<std::size_t>(runEnd - 1 - indent))) {
    return runEnd - 1;
  }
  return runEnd;
}

}  // namespace

void FitOrSplitUtf8(ListingContext& context, std::string_view head) {
  LineText& text = context.state.currentText;
  const ListingSettings& settings = context.settings;
  const CharClasses& classes = context.classes;
  const std::int64_t availableWidth = context.availableWidth;
  if (ColumnsUpTo(text, availableWidth) < availableWidth) {
    context.output.WriteLine(head, text.Indent(), text.Rest());
    text.Clear();
    return;
  }

  std::int64_t runEnd = 1;
  for (;;) {
    runEnd = settings.autoIndent ? RunEndUtf8(text, classes, settings.lineWidth) : 1;
    if (availableWidth > runEnd || runEnd == 1) break;
    text.DropFront(runEnd - 1);
  }

  // The backward search from the available width, done forward: the last break
  // character that begins at a column from runEnd to the available width. Break
  // characters are ASCII, one column wide; the leading blanks are spaces.
  const std::int64_t indent = static_cast<std::int64_t>(text.Indent());
  const std::string_view rest = text.Rest();
  std::int64_t cutPosition = 0;
  std::int64_t column = indent + 1;  // where the character at `at` begins
  std::size_t at = 0;
  for (; at < rest.size() && column <= availableWidth;) {
    const SizedChar c = CharAt(rest, at);
    if (c.length == 1 && column >= runEnd && classes.Breaks(rest[at])) {
      cutPosition = rest[at] == ' ' || classes.BreakAfter(rest[at]) ? column : column - 1;
    }
    column += c.width;
    at += c.length;
  }
  if (at == rest.size() && column <= availableWidth) {
    cutPosition = availableWidth;  // past the end counts as a space
  } else if (cutPosition == 0 && indent >= runEnd) {
    cutPosition = std::min(indent, availableWidth);
  }
  std::int64_t n = cutPosition > 0 ? cutPosition : availableWidth;
  if (n < runEnd) n = runEnd;

  // The segment: the characters that end by column n, with the marks after the last one.
  const std::size_t blanks = static_cast<std::size_t>(std::min(n, indent));
  std::size_t end = 0;
  for (column = indent; end < rest.size();) {
    const SizedChar c = CharAt(rest, end);
    if (column + c.width > n) break;
    column += c.width;
    end += c.length;
  }
  context.output.WriteLine(head, blanks, rest.substr(0, end));
  if (end < rest.size()) {
    text.Continue(static_cast<std::size_t>(runEnd - 1), blanks + end + 1);
  } else {
    text.Clear();
  }
  text.RemoveTrailingSpaces();
  if (!text.Empty()) context.state.moreToPrint = 1;
}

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
  if (!text.Empty()) context.state.moreToPrint = 1;
}

}  // namespace tav
