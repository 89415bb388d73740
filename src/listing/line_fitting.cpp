#include "listing/line_fitting.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/ascii_scan.h"
#include "text/text_room.h"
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

#if defined(__SSE2__)
// The bytes of 64 at `p` by kind, a bit each: continuation bytes, leads of three-byte
// characters, and leads that need a look at the next byte (C0, C1, E0, ED, F0 and up).
struct ByteKinds {
  std::uint64_t high = 0;
  std::uint64_t continuation = 0;
  std::uint64_t lead3 = 0;
  std::uint64_t unusual = 0;
};
ByteKinds KindsOf64(const char* p) {
  ByteKinds kinds;
  for (int part = 0; part < 4; ++part) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
    // As signed bytes C0..FF are -64..-1, E0..FF -32..-1, F0..FF -16..-1.
    const auto mask = [](__m128i m) {
      return std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(m))};
    };
    const std::uint64_t high = mask(b);
    const std::uint64_t fromC0 = high & mask(_mm_cmpgt_epi8(b, _mm_set1_epi8(-65)));
    const std::uint64_t fromE0 = high & mask(_mm_cmpgt_epi8(b, _mm_set1_epi8(-33)));
    const std::uint64_t fromF0 = high & mask(_mm_cmpgt_epi8(b, _mm_set1_epi8(-17)));
    const std::uint64_t special =
        mask(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('\xC0')),
                                       _mm_cmpeq_epi8(b, _mm_set1_epi8('\xC1'))),
                          _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('\xE0')),
                                       _mm_cmpeq_epi8(b, _mm_set1_epi8('\xED')))));
    const int shift = 16 * part;
    kinds.high |= high << shift;
    kinds.continuation |= (high & ~fromC0) << shift;
    kinds.lead3 |= (fromE0 & ~fromF0) << shift;
    kinds.unusual |= (special | fromF0) << shift;
  }
  return kinds;
}
#endif

// At least the columns of a UTF-8 text of up to 128 bytes, counted without decoding: when
// it is valid and made of ASCII and two- and three-byte characters whose second byte may
// be any continuation byte, a character takes no more columns than 1, or 2 for one of three
// bytes. -1 for any other text. The text's room lets it be read in whole 64-byte pieces.
std::int64_t QuickColumnBound(std::string_view text) {
#if defined(__SSE2__)
  const std::size_t size = text.size();
  if (size > 128) return -1;
  static_assert(kTextRoom >= 64);
  const std::uint64_t all = ~std::uint64_t{0};
  const std::uint64_t valid0 = size >= 64 ? all : (std::uint64_t{1} << size) - 1;
  const std::uint64_t valid1 = size >= 128 ? all
                               : size > 64 ? (std::uint64_t{1} << (size - 64)) - 1
                                           : 0;
  const ByteKinds k0 = KindsOf64(text.data());
  const ByteKinds k1 = size > 64 ? KindsOf64(text.data() + 64) : ByteKinds{};
  if (((k0.unusual & valid0) | (k1.unusual & valid1)) != 0) return -1;
  const std::uint64_t cont0 = k0.continuation & valid0, cont1 = k1.continuation & valid1;
  const std::uint64_t lead3_0 = k0.lead3 & valid0, lead3_1 = k1.lead3 & valid1;
  const std::uint64_t lead2_0 = k0.high & ~k0.continuation & ~k0.lead3 & valid0;
  const std::uint64_t lead2_1 = k1.high & ~k1.continuation & ~k1.lead3 & valid1;
  // Every lead followed by its continuation bytes, and no continuation byte elsewhere.
  const std::uint64_t want0 = lead2_0 << 1 | lead3_0 << 1 | lead3_0 << 2;
  const std::uint64_t carry = (lead2_0 >> 63) | (lead3_0 >> 63) * 3 | ((lead3_0 >> 62) & 1);
  const std::uint64_t want1 = lead2_1 << 1 | lead3_1 << 1 | lead3_1 << 2 | carry;
  const std::uint64_t past1 = (lead2_1 >> 63) | (lead3_1 >> 62);
  if (want0 != cont0 || (want0 & ~valid0) != 0 || want1 != cont1 || (want1 & ~valid1) != 0 ||
      (size == 128 && past1 != 0) || (size <= 64 && carry != 0)) {
    return -1;
  }
  return std::popcount(valid0 & ~cont0) + std::popcount(valid1 & ~cont1) + std::popcount(lead3_0) +
         std::popcount(lead3_1);
#else
  (void)text;
  return -1;
#endif
}

// How far the characters of a UTF-8 text that end by column `width` reach: `end`, the
// offset in the text after the leading blanks (with the marks after the last of them),
// `columns`, their columns counted from 1.
struct ColumnReach {
  std::size_t end = 0;
  std::int64_t columns = 0;
};
[[gnu::always_inline]] inline ColumnReach ReachColumns(const SplitText& text, std::int64_t width) {
  ColumnReach reach{0, static_cast<std::int64_t>(text.indent)};
  const std::string_view rest(text.rest, text.size);
  const std::size_t size = rest.size();
  for (;;) {
    // ASCII bytes up to the first other one, but no more than the columns left.
    const std::size_t room =
        width > reach.columns ? static_cast<std::size_t>(width - reach.columns) : 0;
    const std::size_t ascii =
        AsciiLength(std::string_view(rest.data() + reach.end, std::min(room, size - reach.end)));
    reach.end += ascii;
    reach.columns += static_cast<std::int64_t>(ascii);
    if (reach.end >= size || static_cast<unsigned char>(rest[reach.end]) < 0x80) break;
    const SizedChar c = CharAt(rest, reach.end);
    if (reach.columns + c.width > width) break;
    reach.columns += c.width;
    reach.end += c.length;
  }
  return reach;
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
  Utf8Measure(const SplitText& text, ColumnReach reach)
      : rest_(text.rest), indent_(text.indent), reach_(reach) {}

  split_rule::SplitReach Reach(const SplitText& text, std::int64_t width) const {
    const ColumnReach reach =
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
  ColumnReach reach_;
};

}  // namespace

SplitResult CutUtf8Text(const ListingContext& context, const SplitText& text) {
  const ListingSettings& settings = context.settings;
  const CharClasses& classes = context.classes;
  const std::int64_t availableWidth = context.availableWidth;
  const std::string_view rest(text.rest, text.size);
  SplitResult whole;
  whole.text = text;
  whole.blanks = text.indent;
  whole.count = text.size;
  whole.next.rest = text.rest + text.size;
  // Most lines that reach here fit by a count of their bytes' kinds.
  if (const std::int64_t bound = QuickColumnBound(rest);
      bound >= 0 && FitsWhole(static_cast<std::int64_t>(text.indent) + bound, availableWidth)) {
    return whole;
  }
  // Most long lines of a UTF-8 file are ASCII as far as a split looks (the run, the
  // search and the byte after the cut lie within the line width): there bytes and columns
  // are the same measure. A run that was dropped shifted the text past what was looked
  // at: that text takes the columns' way.
  if (IsAscii(rest.substr(0, static_cast<std::size_t>(settings.lineWidth) + 1))) {
    const SplitResult cut =
        SplitAtBreak(text, classes, availableWidth, settings.lineWidth, settings.autoIndent);
    if (cut.text.rest == text.rest && cut.text.indent == text.indent) return cut;
  }
  const ColumnReach reach = ReachColumns(text, availableWidth);
  if (reach.end == text.size && FitsWhole(reach.columns, availableWidth)) return whole;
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
