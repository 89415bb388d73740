#include "posix/screen/cell_text.h"

#include "text/cp437.h"
#include "text/utf8_text.h"

namespace tav {

std::array<std::string, 256> GlyphTable(bool utf8) {
  std::array<std::string, 256> table;
  for (int b = 0; b < 256; ++b) {
    if (utf8) {
      AppendUtf8(Cp437Glyph(static_cast<unsigned char>(b)), table[b]);
    } else if (b < 32 || b >= 127) {
      // Beyond ASCII the terminal's own characters are not the DOS screen's.
      table[b].assign(1, '?');
    } else {
      table[b].assign(1, static_cast<char>(b));
    }
  }
  table[0].assign(1, ' ');
  return table;
}

void AppendCell(std::uint32_t value, const ScreenModel::Marks& marks, bool utf8,
                const std::array<std::string, 256>& glyphs, std::string& out) {
  if (value == ScreenModel::kWideRight) return;
  if (value < 256) {
    out += glyphs[value];
  } else if (!utf8) {
    out += (value & ScreenModel::kWide) != 0 ? "??" : "?";
  } else {
    AppendUtf8(value & ScreenModel::kCodeMask, out);
  }
  if (!utf8) return;
  for (char32_t mark : marks) {
    if (mark != 0) AppendUtf8(mark, out);
  }
}

}  // namespace tav
