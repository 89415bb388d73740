// The DOS character set: code page 437 glyphs as Unicode, for the screen that draws a
// single-byte file's bytes and the printer that hands them to a spooler as UTF-8.
#pragma once

#include <cstdint>

namespace tav {

// The Unicode code point of the glyph the DOS screen shows for `byte`, control bytes
// included (1 is a smiling face, 13 a musical note); 0 shows as a blank.
std::uint32_t Cp437Glyph(unsigned char byte);

}  // namespace tav
