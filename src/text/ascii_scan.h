// Finding where a text's ASCII ends, eight bytes at a time: most of a source is ASCII, and
// the UTF-8 code looks for its first other byte before it decodes anything.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tav {

// How many bytes below 128 `text` begins with. Reads `text` only.
[[gnu::always_inline]] inline std::size_t AsciiLength(std::string_view text) {
  const char* p = text.data();
  const std::size_t size = text.size();
  std::size_t at = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; size - at >= 8; at += 8) {
      std::uint64_t word;
      std::memcpy(&word, p + at, 8);
      const std::uint64_t high = word & 0x8080808080808080u;
      if (high != 0) return at + static_cast<std::size_t>(std::countr_zero(high)) / 8;
    }
  }
  while (at < size && static_cast<unsigned char>(p[at]) < 0x80) ++at;
  return at;
}

// Whether every byte of `text` is below 128.
[[gnu::always_inline]] inline bool IsAscii(std::string_view text) {
  return AsciiLength(text) == text.size();
}

}  // namespace tav
