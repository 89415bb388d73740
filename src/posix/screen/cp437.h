// The DOS screen's character set: code page 437 glyphs as Unicode.
#pragma once

#include <cstdint>

namespace tav {

// The Unicode code point of the glyph the DOS screen shows for `byte`, control bytes
// included (1 is a smiling face, 13 a musical note); 0 shows as a blank.
std::uint32_t Cp437Glyph(unsigned char byte);

}  // namespace tav
