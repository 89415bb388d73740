// UTF-8 characters and their display widths, shared by the engine (which splits lines by
// columns), the screen (which draws a wide character in two cells) and the printer (which
// hands a single-byte file to a spooler as UTF-8). The widths are
// those of wcwidth in the C.UTF-8 locale, built in so that nothing depends on the
// process's locale.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "text/ascii_scan.h"

namespace tav {

// One character of a UTF-8 text: a whole, valid sequence, or one byte that is not part of
// one (an invalid byte; its `codePoint` is kInvalidByte).
struct Utf8Char {
  static constexpr char32_t kInvalidByte = 0xFFFFFFFF;
  char32_t codePoint = kInvalidByte;
  std::size_t length = 1;
  bool Valid() const { return codePoint != kInvalidByte; }
};

// The character at `text[at]`. A sequence is valid when it is the shortest form of a code
// point up to U+10FFFF that is no surrogate; a sequence cut by the end of `text` is not.
inline Utf8Char DecodeUtf8(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t code = 0;
  unsigned char low = 0x80;   // the range of the second byte, which rules out overlong forms,
  unsigned char high = 0xBF;  // surrogates and code points past U+10FFFF
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {};
  }
  if (text.size() - at < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return {};
    code = code << 6 | (next & 0x3F);
  }
  return {code, length};
}

// How many bytes of a valid sequence `lead` begins, counting the lead (0 for a byte that
// begins none): for telling a sequence cut by the end of a text from an invalid one.
inline std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether `tail` is the start of a valid sequence that it is too short to hold (the end
// of a text that the next one may finish).
inline bool IsCutUtf8Sequence(std::string_view tail) {
  if (tail.empty()) return false;
  const unsigned char lead = static_cast<unsigned char>(tail[0]);
  const std::size_t length = Utf8SequenceLength(lead);
  if (length <= tail.size()) return false;
  // Finished with the smallest continuation bytes its lead allows, it decodes.
  char whole[4] = {'\x80', '\x80', '\x80', '\x80'};
  if (lead == 0xE0) whole[1] = '\xA0';
  if (lead == 0xF0) whole[1] = '\x90';
  for (std::size_t i = 0; i < tail.size(); ++i) whole[i] = tail[i];
  return DecodeUtf8(std::string_view(whole, length), 0).Valid();
}

// Whether `text` is UTF-8 beyond ASCII: every sequence whole and valid, at least one of
// more than one byte.
inline bool IsUtf8Text(std::string_view text) {
  bool multiByte = false;
  for (std::size_t at = 0; at < text.size();) {
    at += AsciiLength(text.substr(at));
    if (at == text.size()) break;
    const Utf8Char c = DecodeUtf8(text, at);
    if (!c.Valid()) return false;
    multiByte = true;
    at += c.length;
  }
  return multiByte;
}

// Appends the UTF-8 form of `code` (at most U+10FFFF) to `out`.
inline void AppendUtf8(char32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

namespace char_widths {
struct CodeRange {
  char32_t first;
  char32_t last;
};
#include "text/char_widths.inc"

inline bool InRanges(const CodeRange* begin, const CodeRange* end, char32_t code) {
  const CodeRange* found = std::upper_bound(
      begin, end, code, [](char32_t c, const CodeRange& r) { return c < r.first; });
  return found != begin && code <= found[-1].last;
}

// The widths of the Basic Multilingual Plane, two bits a code point, made from the ranges
// when compiling: nearly every character of a source is there, and takes one look.
inline constexpr char32_t kPlaneSize = 0x10000;
struct PlaneWidths {
  std::uint8_t bits[kPlaneSize / 4] = {};
  constexpr PlaneWidths() {
    for (std::size_t i = 0; i < kPlaneSize / 4; ++i) bits[i] = 0x55;  // width 1 everywhere
    Set(kZeroWidth, std::size(kZeroWidth), 0);
    Set(kDoubleWidth, std::size(kDoubleWidth), 2);
  }
  constexpr void Set(const CodeRange* ranges, std::size_t count, unsigned width) {
    for (std::size_t r = 0; r < count; ++r) {
      for (char32_t c = ranges[r].first; c <= ranges[r].last && c < kPlaneSize; ++c) {
        const unsigned shift = 2 * (c % 4);
        bits[c / 4] = static_cast<std::uint8_t>((bits[c / 4] & ~(3u << shift)) | width << shift);
      }
    }
  }
  constexpr int Width(char32_t c) const { return (bits[c / 4] >> (2 * (c % 4))) & 3; }
};
inline constexpr PlaneWidths kPlaneWidths;
}  // namespace char_widths

// The columns a code point takes on a terminal: 0 for a combining mark or another
// zero-width character, 2 for a wide East Asian character or emoji, otherwise 1.
// Characters wcwidth calls unprintable (C1 controls, unassigned code points) take 1, as
// an invalid byte does.
inline int CodePointWidth(char32_t code) {
  using namespace char_widths;
  if (code < 0x300) return 1;
  if (code < kPlaneSize) return kPlaneWidths.Width(code);
  if (InRanges(std::begin(kZeroWidth), std::end(kZeroWidth), code)) return 0;
  if (code >= 0x1100 && InRanges(std::begin(kDoubleWidth), std::end(kDoubleWidth), code)) {
    return 2;
  }
  return 1;
}

// Whether wcwidth calls the code point unprintable: the screen draws it as a substitute.
inline bool CodePointPrintable(char32_t code) {
  using namespace char_widths;
  return !InRanges(std::begin(kNotPrintable), std::end(kNotPrintable), code);
}

// The columns of a character; an invalid byte takes one.
inline int CharWidth(const Utf8Char& c) {
  return c.Valid() ? CodePointWidth(c.codePoint) : 1;
}

// The bytes and columns of the character at `text[at]`: DecodeUtf8 and CharWidth in one,
// quick for the two- and three-byte characters that most text is made of.
struct SizedChar {
  std::size_t length;
  int width;
};
[[gnu::always_inline]] inline SizedChar SizedCharAt(std::string_view text, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + at;
  const std::size_t left = text.size() - at;
  const unsigned lead = p[0];
  if (lead < 0x80) return {1, 1};
  if (lead >= 0xC2 && lead <= 0xDF && left >= 2 && (p[1] & 0xC0) == 0x80) {
    const char32_t code = (lead & 0x1F) << 6 | (p[1] & 0x3F);
    return {2, code < 0x300 ? 1 : char_widths::kPlaneWidths.Width(code)};
  }
  if ((lead & 0xF0) == 0xE0 && left >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
    const char32_t code = (lead & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    if (code >= 0x800 && (code < 0xD800 || code > 0xDFFF)) {
      return {3, char_widths::kPlaneWidths.Width(code)};
    }
  }
  const Utf8Char c = DecodeUtf8(text, at);
  return {c.length, CharWidth(c)};
}

}  // namespace tav
