/*
 * One forward pass sorts a sample into ASCII, UTF-8 or single bytes, ending early at the first
 * sequence that does not decode; an empty sample is ASCII.
 */
#include "listing/text_encoding.h"

#include <cstdint>
#include <cstring>

#include "platform/utf8_text.h"

namespace tav {

bool IsUtf8Sample(std::string_view sample) {
  return ClassifySample(sample) == SampleKind::kUtf8;
}

bool IsUtf8Name(std::string_view name) {
  return IsUtf8Text(name);
}

SampleKind ClassifySample(std::string_view sample) {
  bool multiByte = false;
  std::size_t at = 0;
  const std::size_t size = sample.size();
  while (at < size) {
    // ASCII eight bytes at a time: most of a source is.
    if (size - at >= 8) {
      std::uint64_t word;
      std::memcpy(&word, sample.data() + at, 8);
      if ((word & 0x8080808080808080u) == 0) {
        at += 8;
        continue;
      }
    }
    // Reached with under eight bytes left or a high bit somewhere in the word: ASCII ahead of that
    // byte is stepped over singly.
    if (static_cast<unsigned char>(sample[at]) < 0x80) {
      ++at;
      continue;
    }
    const Utf8Char c = DecodeUtf8(sample, at);
    if (!c.Valid()) {
      // The verdict needs no earlier multi-byte character: "a" followed by a final lone 0xC3 is
      // already kUtf8.
      return IsCutUtf8Sequence(sample.substr(at)) ? SampleKind::kUtf8 : SampleKind::kSingleBytes;
    }
    multiByte = true;
    at += c.length;
  }
  return multiByte ? SampleKind::kUtf8 : SampleKind::kAscii;
}

}  // namespace tav
