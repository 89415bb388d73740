// The DOS screen's character set: code page 437 glyphs as Unicode.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tav {

// The Unicode code point of the glyph the DOS screen shows for `byte`, control bytes
// included (1 is a smiling face, 13 a musical note); 0 shows as a blank.
std::uint32_t Cp437Glyph(unsigned char byte);

// What a terminal is sent for each byte shown as one cell: its glyph in UTF-8, or on other
// terminals the byte itself, control codes (C0, DEL and C1) as "?" so they cannot act.
std::array<std::string, 256> GlyphTable(bool utf8);

}  // namespace tav
