// The encoding of the user's terminal, as the locale tells it.
#pragma once

namespace tav {

// Whether the user's locale encodes characters as UTF-8.
bool LocaleIsUtf8();

// The byte that stands for `code` in the user's locale when that is a single-byte character
// set other than ASCII (ISO 8859-1, KOI8-R, ...) and holds the character as a printable
// byte of 160 or more; 0 otherwise (UTF-8 and ASCII locales included), where a terminal
// that is not UTF-8 is sent "?".
unsigned char LocaleByteOf(char32_t code);

}  // namespace tav
