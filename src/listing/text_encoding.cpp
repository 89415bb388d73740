#include "listing/text_encoding.h"

#include <cstdint>
#include <cstring>

#include "platform/utf8_text.h"

namespace tav {
namespace {

// Whether `tail` is the start of a valid sequence that it is too short to hold: finished
// with the smallest continuation bytes its lead allows, it decodes.
bool IsCutSequence(std::string_view tail) {
  const unsigned char lead = static_cast<unsigned char>(tail[0]);
  const std::size_t length = Utf8SequenceLength(lead);
  if (length <= tail.size()) return false;
  char whole[4] = {'\x80', '\x80', '\x80', '\x80'};
  if (lead == 0xE0) whole[1] = '\xA0';
  if (lead == 0xF0) whole[1] = '\x90';
  std::memcpy(whole, tail.data(), tail.size());
  return DecodeUtf8(std::string_view(whole, length), 0).Valid();
}

}  // namespace

bool IsUtf8Sample(std::string_view sample) {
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
    if (static_cast<unsigned char>(sample[at]) < 0x80) {
      ++at;
      continue;
    }
    const Utf8Char c = DecodeUtf8(sample, at);
    if (!c.Valid()) return IsCutSequence(sample.substr(at));
    multiByte = true;
    at += c.length;
  }
  return multiByte;
}

}  // namespace tav
