// Finding the few bytes below 32 (line ends, tabs, form feeds) in text that is mostly
// printable, eight bytes at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tav {

inline std::uint64_t LoadWord(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Bit 7 of every byte of `word` that is below 32, and maybe of a byte beside such a one
// (a borrow runs on), so each marked byte is to be looked at; zero when no byte is below 32.
inline std::uint64_t ControlBytes(std::uint64_t word) {
  constexpr std::uint64_t kEachByte = 0x0101010101010101;
  return (word - kEachByte * 32) & ~word & (kEachByte * 0x80);
}

// The memory offset of the first byte marked in `marks`.
inline std::size_t FirstMarked(std::uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
  } else {
    return static_cast<std::size_t>(std::countl_zero(marks)) / 8;
  }
}

// `marks` without its first marked byte.
inline std::uint64_t WithoutFirst(std::uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little) {
    return marks & (marks - 1);
  } else {
    return marks & ~(std::uint64_t{1} << (63 - std::countl_zero(marks)));
  }
}

// True when `text` holds a byte below 32.
inline bool HasControlByte(std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  std::uint64_t marks = 0;
  for (; end - p >= 8; p += 8) marks |= ControlBytes(LoadWord(p));
  for (; p < end; ++p) marks |= static_cast<unsigned char>(*p) < 32;
  return marks != 0;
}

}  // namespace tav
