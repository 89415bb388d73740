// How far a UTF-8 text reaches in display columns, by the width rule of utf8_text.h: the
// measure by which the engine fits and cuts a line of a UTF-8 file, on every path. Most
// such lines are ASCII with a few characters of several bytes: the bytes of 128 or more
// are found 64 at a time, and only the characters they begin are decoded.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/utf8_text.h"

namespace tav {
namespace utf8_columns {

// Bit i set when byte i of the `n` bytes at `p` (at most 64) is 128 or more; `p` is
// `from` bytes into a text of at least 16 bytes when `from + n >= 16`.
[[gnu::always_inline]] inline std::uint64_t HighBytes(const char* p, std::size_t n,
                                                      std::size_t from) {
  std::uint64_t high = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  const auto highOf16 = [](const char* at) {
    return std::uint64_t{static_cast<unsigned>(
        _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))))};
  };
  for (; i + 16 <= n; i += 16) high |= highOf16(p + i) << i;
  if (i < n && from + n >= 16) {
    // The last bytes: the 16 that end with them, inside the text, shifted into place.
    return high | (highOf16(p + n - 16) >> (16 - (n - i))) << i;
  }
#endif
  for (; i < n; ++i) high |= std::uint64_t{static_cast<unsigned char>(p[i]) >= 0x80} << i;
  return high;
}

}  // namespace utf8_columns

// How far the characters of a UTF-8 text reach that end by column `width`, counted on from
// `columns` columns: `end`, the offset after the last of them and after the zero-width
// characters that follow it, and `columns`, the columns reached. A character's columns are
// its CharWidth, an invalid byte's and each byte's of a sequence the text's end cuts one.
// The text fits within `width` when `end` is its size.
struct Utf8Reach {
  std::size_t end = 0;
  std::int64_t columns = 0;
};
inline Utf8Reach ReachUtf8Columns(std::string_view text, std::int64_t columns, std::int64_t width) {
  const std::size_t size = text.size();
  std::size_t at = 0;
  while (at < size) {
    const std::size_t n = std::min<std::size_t>(64, size - at);
    std::uint64_t high = utf8_columns::HighBytes(text.data() + at, n, at);
    std::size_t i = 0;  // in the 64 bytes from `at`
    for (;;) {
      // ASCII bytes, a column each, as far as the room and the next other byte.
      const std::size_t other = high != 0 ? static_cast<std::size_t>(std::countr_zero(high)) : n;
      const std::size_t room = width > columns ? static_cast<std::size_t>(width - columns) : 0;
      const std::size_t ascii = std::min(other - i, room);
      i += ascii;
      columns += static_cast<std::int64_t>(ascii);
      if (i == n) break;
      if (i < other) return {at + i, columns};  // no room for the next ASCII byte
      const SizedChar c = SizedCharAt(text, at + i);
      if (columns + c.width > width) return {at + i, columns};
      columns += c.width;
      i += c.length;
      if (i >= n) break;  // the character went on past the 64 bytes
      high &= ~std::uint64_t{0} << i;
    }
    at += i;
  }
  return {size, columns};
}

}  // namespace tav
