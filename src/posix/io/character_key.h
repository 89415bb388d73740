// What a key beyond ASCII is, for every keyboard: in a UTF-8 locale a character's UTF-8
// sequence is one key.
#pragma once

#include <string>

#include "platform/keyboard.h"
#include "text/utf8_text.h"

namespace tav {

// The character key of the UTF-8 sequence that `lead` (a byte of 128 or more) begins, its
// other bytes taken from `next` (a byte, or -1 when none comes); 0 when they make no valid
// sequence, the bytes taken after the lead then left in `unread`, to be keys of their own.
template <typename Next>
int CharacterKeyOf(unsigned char lead, Next next, std::string& unread) {
  const std::size_t length = Utf8SequenceLength(lead);
  if (length < 2) return 0;
  std::string bytes(1, static_cast<char>(lead));
  while (bytes.size() < length) {
    const int byte = next();
    if (byte < 0) break;
    bytes += static_cast<char>(byte);
    if ((byte & 0xC0) != 0x80) break;
  }
  const Utf8Char character = DecodeUtf8(bytes, 0);
  if (character.Valid() && character.length == bytes.size()) {
    return KeyOfCharacter(character.codePoint);
  }
  unread.assign(bytes, 1);
  return 0;
}

}  // namespace tav
