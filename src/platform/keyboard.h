// The keyboard: keys from standard input.
#pragma once

namespace tav {

// Keys that are not plain bytes. A plain key is its byte value, 0 to 255.
enum Key : int {
  kKeyEnter = -1,      // CR or LF
  kKeyBackspace = -2,  // 8 or 127
  kKeyBreak = -3,      // Ctrl-C
  kKeyOther = -4,      // an escape sequence (arrow, function key)
  // A character beyond ASCII typed on a UTF-8 terminal, one key: kKeyCharacter plus its
  // code point.
  kKeyCharacter = 0x1000000,
  // A UTF-8 sequence cut short (its lead and the continuation bytes that came before
  // nothing more did, or before a byte that does not continue it), one key: its two or
  // three bytes packed by KeyOfCutSequence.
  kKeyCutSequence = 0x40000000,
};

inline bool IsCharacterKey(int key) {
  return key >= kKeyCharacter && key < kKeyCutSequence;
}
inline bool IsCutSequenceKey(int key) {
  return key >= kKeyCutSequence;
}
// The count in bits 24 and 25, the bytes from bit 16 down.
inline int KeyOfCutSequence(const unsigned char* bytes, int count) {
  int key = kKeyCutSequence | count << 24;
  for (int i = 0; i < count; ++i) key |= bytes[i] << (16 - 8 * i);
  return key;
}
inline int CutSequenceLength(int key) {
  return (key >> 24) & 3;
}
inline unsigned char CutSequenceByte(int key, int i) {
  return static_cast<unsigned char>(key >> (16 - 8 * i));
}
inline char32_t CharacterOfKey(int key) {
  return static_cast<char32_t>(key - kKeyCharacter);
}
inline int KeyOfCharacter(char32_t code) {
  return kKeyCharacter + static_cast<int>(code);
}

// The key a byte of the keyboard stands for: Enter, Backspace, Ctrl-C, or itself.
inline int KeyOfByte(unsigned char byte) {
  switch (byte) {
    case '\r':
    case '\n':
      return kKeyEnter;
    case 8:
    case 127:
      return kKeyBackspace;
    case 3:
      return kKeyBreak;
    default:
      return byte;
  }
}

class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // The next key of a reply. On redirected input a CR LF pair is one Enter, and input
  // that ends throws Failure("Input past end of file").
  virtual int ReadKey() = 0;
  // Waits for one key without echo and returns it (kKeyBreak for Ctrl-C); on redirected
  // input reads one byte and does not wait at its end (kKeyOther there).
  virtual int WaitKey() = 0;
  // Discards keys typed ahead.
  virtual void DiscardTyped() = 0;
  // True when standard input is not a terminal.
  virtual bool IsRedirected() const = 0;
};

}  // namespace tav
