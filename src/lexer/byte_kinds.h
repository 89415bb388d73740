// What each byte may begin or continue, for the two lexers: one table lookup per byte.
// Bytes of 128 and more are letters of names (UTF-8 sequences and code page 437 alike),
// so every byte of a character falls in the same token.
#pragma once

#include <array>
#include <cstdint>

namespace tav::lexing {

// Blanks between tokens: the engine expands tabs, a form feed may stay inside a text, and a
// lone CR (one before a CR LF) is a blank too.
constexpr bool IsBlank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r';
}
constexpr bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}
constexpr bool IsLetter(unsigned char c) {
  return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}

// C: what a byte begins.
enum class CKind : std::uint8_t {
  kOther,  // punctuation: one byte, plain
  kBlank,
  kWord,   // a name or keyword: a letter, '_', '$' or a byte of 128 and more
  kDigit,  // a number
  kDot,    // a number when a digit follows
  kSlash,  // a comment when '*' or '/' follows
  kQuote,  // '"' or '\''
  kHash,   // a directive at the start of a line
};

inline constexpr std::array<CKind, 256> kCKinds = [] {
  std::array<CKind, 256> kinds{};
  for (int c = 0; c < 256; ++c) {
    const auto b = static_cast<unsigned char>(c);
    if (IsBlank(b)) {
      kinds[c] = CKind::kBlank;
    } else if (IsLetter(b) || b == '_' || b == '$' || b >= 128) {
      kinds[c] = CKind::kWord;
    } else if (IsDigit(b)) {
      kinds[c] = CKind::kDigit;
    }
  }
  kinds['.'] = CKind::kDot;
  kinds['/'] = CKind::kSlash;
  kinds['"'] = CKind::kQuote;
  kinds['\''] = CKind::kQuote;
  kinds['#'] = CKind::kHash;
  return kinds;
}();

// C: the bytes that continue a name (and a number's digits and suffix).
inline constexpr std::array<bool, 256> kCWordBytes = [] {
  std::array<bool, 256> word{};
  for (int c = 0; c < 256; ++c) {
    word[c] = kCKinds[c] == CKind::kWord || kCKinds[c] == CKind::kDigit;
  }
  return word;
}();

// BASIC: what a byte begins.
enum class BasicKind : std::uint8_t {
  kOther,
  kBlank,
  kLetter,      // a name or keyword: a letter or a byte of 128 and more
  kDigit,       // a number, or a line number
  kDot,         // a number when a digit follows
  kQuote,       // a string to the next '"' or the end of the line
  kApostrophe,  // a comment to the end of the line
  kColon,       // a new statement
  kComma,       // the next line number of an ON ... GOTO list
  kHash,        // a file number, or a comment in the annotated style
  kAmpersand,   // &H and &O numbers
};

inline constexpr std::array<BasicKind, 256> kBasicKinds = [] {
  std::array<BasicKind, 256> kinds{};
  for (int c = 0; c < 256; ++c) {
    const auto b = static_cast<unsigned char>(c);
    if (IsBlank(b)) {
      kinds[c] = BasicKind::kBlank;
    } else if (IsLetter(b) || b >= 128) {
      kinds[c] = BasicKind::kLetter;
    } else if (IsDigit(b)) {
      kinds[c] = BasicKind::kDigit;
    }
  }
  kinds['.'] = BasicKind::kDot;
  kinds['"'] = BasicKind::kQuote;
  kinds['\''] = BasicKind::kApostrophe;
  kinds[':'] = BasicKind::kColon;
  kinds[','] = BasicKind::kComma;
  kinds['#'] = BasicKind::kHash;
  kinds['&'] = BasicKind::kAmpersand;
  return kinds;
}();

// BASIC: the bytes that continue a name (GW-BASIC's names hold '.', later ones '_').
inline constexpr std::array<bool, 256> kBasicWordBytes = [] {
  std::array<bool, 256> word{};
  for (int c = 0; c < 256; ++c) {
    word[c] = kBasicKinds[c] == BasicKind::kLetter || kBasicKinds[c] == BasicKind::kDigit;
  }
  word['_'] = true;
  word['.'] = true;
  return word;
}();

// BASIC: a name's type suffix (string, integer, single, double).
constexpr bool IsTypeSuffix(unsigned char c) {
  return c == '$' || c == '%' || c == '!' || c == '#';
}

}  // namespace tav::lexing
