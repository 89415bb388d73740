#include "listing/line_fitting.h"

#include <algorithm>
#include <cstdint>

#include "text/ascii_scan.h"
#include "text/utf8_columns.h"
#include "text/utf8_text.h"

namespace tav {
namespace {

[[gnu::always_inline]] inline SizedChar CharAt(std::string_view rest, std::size_t at) {
  return SizedCharAt(rest, at);
}

// Whether a zero-width character begins at `rest[at]`: a mark that belongs to the
// character before it.
bool ZeroWidthAt(std::string_view rest, std::size_t at) {
  return at < rest.size() && CharAt(rest, at).width == 0;
}

// How far the characters of a UTF-8 text that end by column `width` reach: `end`, the
// offset in the text after the leading blanks (with the marks after the last of them),
// `columns`, their columns counted from 1 (the text layer's ReachUtf8Columns).
Utf8Reach ReachColumns(const SplitText& text, std::int64_t width) {
  return ReachUtf8Columns({text.rest, text.size}, static_cast<std::int64_t>(text.indent), width);
}

// The end of the marks that begin at `at`, if any.
std::size_t PastMarks(std::string_view rest, std::size_t at) {
  while (at < rest.size() && static_cast<unsigned char>(rest[at]) >= 0x80) {
    const SizedChar c = CharAt(rest, at);
    if (c.width != 0) break;
    at += c.length;
  }
  return at;
}

// The split rule's measure for a UTF-8 text: display columns. The reach of the text it was
// made for is known already (the fit test took it); a text a run was dropped from is
// measured again.
class Utf8Measure {
 public:
  Utf8Measure(const SplitText& text, Utf8Reach reach)
      : rest_(text.rest), indent_(text.indent), reach_(reach) {}

  split_rule::SplitReach Reach(const SplitText& text, std::int64_t width) const {
    const Utf8Reach reach =
        text.rest == rest_ && text.indent == indent_ ? reach_ : ReachColumns(text, width);
    const std::int64_t indent = static_cast<std::int64_t>(text.indent);
    return {std::min(indent, width) + static_cast<std::int64_t>(reach.end),
            reach.end == text.size && FitsWhole(reach.columns, width)};
  }
  // The indentation characters are ASCII, so the run is the same, except that its last
  // character stays out of it when a mark follows it (dropped or turned into a blank, it
  // would leave the mark without its character).
  std::int64_t RunEnd(const SplitText& text, std::int64_t runEnd) const {
    const std::int64_t indent = static_cast<std::int64_t>(text.indent);
    if (runEnd > 1 && runEnd > indent &&
        ZeroWidthAt({text.rest, text.size}, static_cast<std::size_t>(runEnd - 1 - indent))) {
      return runEnd - 1;
    }
    return runEnd;
  }
  // No cut falls before the marks that follow a character.
  std::int64_t PastMarks(const SplitText& text, std::int64_t n) const {
    const std::int64_t indent = static_cast<std::int64_t>(text.indent);
    if (n < indent) return n;
    return indent + static_cast<std::int64_t>(tav::PastMarks({text.rest, text.size},
                                                             static_cast<std::size_t>(n - indent)));
  }
  // The characters of no column a text begins with (a byte-order mark, a mark with no
  // character before it) stand in no column of their own.
  std::int64_t ColumnlessStart(const SplitText& text) const {
    if (text.indent != 0) return 0;
    return static_cast<std::int64_t>(tav::PastMarks({text.rest, text.size}, 0));
  }

 private:
  const char* rest_;
  std::size_t indent_;
  Utf8Reach reach_;
};

}  // namespace

SplitResult CutUtf8Text(const ListingContext& context, const SplitText& text) {
  const ListingSettings& settings = context.settings;
  const CharClasses& classes = context.classes;
  const std::int64_t availableWidth = context.availableWidth;
  const std::string_view rest(text.rest, text.size);
  // Most long lines of a UTF-8 file are ASCII as far as a split looks (the run, the
  // search and the byte after the cut lie within the line width): there bytes and columns
  // are the same measure, and the text cannot fit (it did not by its bytes). A run that
  // was dropped shifted the text past what was looked at: that text takes the columns' way.
  if (IsAscii(rest.substr(0, static_cast<std::size_t>(settings.lineWidth) + 1))) {
    const SplitResult cut =
        SplitAtBreak(text, classes, availableWidth, settings.lineWidth, settings.autoIndent);
    if (cut.text.rest == text.rest && cut.text.indent == text.indent) return cut;
  }
  // The fit by columns, and else the cut by them, from one reach.
  const Utf8Reach reach = ReachColumns(text, availableWidth);
  if (reach.end == text.size && FitsWhole(reach.columns, availableWidth)) return Whole(text);
  return SplitAtBreak(text, classes, availableWidth, settings.lineWidth, settings.autoIndent,
                      Utf8Measure(text, reach));
}

void PrintSegments(ListingContext& context, std::string_view head) {
  WriteSegments(
      Plain(context.state.line.currentText), head, head, context.availableWidth, [] {},
      [&](std::string_view h, std::size_t blanks, std::string_view t) {
        context.output.WriteLine(h, blanks, t);
      },
      [&](const SplitText& t) { return CutText(context, t); });
  context.state.line.currentText.Clear();
}

CharClasses::CharClasses(const ListingSettings& settings) {
  // A space breaks, and the cut falls after it; a break-after character the same; a
  // break-before character breaks, and the cut falls before it.
  for (char c : settings.breakBeforeChars) looks_[Index(c)] |= kLookBreaks;
  for (char c : settings.breakAfterChars) looks_[Index(c)] |= kLookBreaks | kLookCutsAfter;
  looks_[Index(' ')] |= kLookBreaks | kLookCutsAfter;
  for (char c : settings.IndentChars()) looks_[Index(c)] |= kLookIndentation;
}

}  // namespace tav
