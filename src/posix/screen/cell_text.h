// What a terminal is sent for the cells of the screen model.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "posix/screen/screen_model.h"

namespace tav {

// What a terminal is sent for each byte shown as one cell: its code page 437 glyph in
// UTF-8, or on other terminals ASCII as it is, the glyph in the locale's own single-byte
// character set where it has one (LocaleByteOf), and every other byte (control codes,
// DEL, the rest of 128 and up) as "?": in an ASCII locale everything beyond ASCII.
std::array<std::string, 256> GlyphTable(bool utf8);

// Appends what a terminal is sent for one cell of the screen model with its marks: a
// byte cell by `glyphs` (GlyphTable), a character of a UTF-8 text as itself on a UTF-8
// terminal, and on other terminals as its byte in the locale's character set where it has
// one, else "?" (two for a wide one). The right cell of a wide
// character adds nothing: the left one covers it.
void AppendCell(std::uint32_t value, const ScreenModel::Marks& marks, bool utf8,
                const std::array<std::string, 256>& glyphs, std::string& out);

}  // namespace tav
