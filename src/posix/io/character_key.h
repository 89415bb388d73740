// What a key beyond ASCII is, for every keyboard: in a UTF-8 locale a character's UTF-8
// sequence is one key.
#pragma once

#include <string>

#include "platform/keyboard.h"
#include "text/utf8_text.h"

namespace tav {

// The key of the UTF-8 sequence that `lead` (a byte of 128 or more) begins, its other
// bytes taken from `next` (a byte, or -1 when none comes): a character key when they make
// the whole sequence; a cut-sequence key when they begin one that nothing more finished;
// 0 when the lead begins none or nothing followed it (a key of its own). A byte that does
// not continue the sequence is left in `unread`, to be a key of its own.
template <typename Next>
int CharacterKeyOf(unsigned char lead, Next next, std::string& unread) {
  const std::size_t length = Utf8SequenceLength(lead);
  if (length < 2) return 0;
  std::string bytes(1, static_cast<char>(lead));
  while (bytes.size() < length) {
    const int byte = next();
    if (byte < 0) break;
    bytes += static_cast<char>(byte);
    const bool continues =
        bytes.size() == length ? DecodeUtf8(bytes, 0).Valid() : IsCutUtf8Sequence(bytes);
    if (!continues) {
      unread.assign(1, static_cast<char>(byte));
      bytes.pop_back();
      break;
    }
  }
  if (bytes.size() == length) return KeyOfCharacter(DecodeUtf8(bytes, 0).codePoint);
  if (bytes.size() == 1) return 0;
  return KeyOfCutSequence(reinterpret_cast<const unsigned char*>(bytes.data()),
                          static_cast<int>(bytes.size()));
}

}  // namespace tav
