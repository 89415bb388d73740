/*
 * Turns screen cells into terminal text: a table holds the text of the 256 DOS bytes, and larger
 * cell values are encoded one at a time, so both functions need the same `utf8`.
 */
#include "posix/screen/cell_text.h"

#include "posix/screen/locale_encoding.h"
#include "text/cp437.h"
#include "text/utf8_text.h"

namespace tav {

std::array<std::string, 256> GlyphTable(bool utf8) {
  std::array<std::string, 256> table;
  for (int b = 0; b < 256; ++b) {
    if (utf8) {
      AppendUtf8(Cp437Glyph(static_cast<unsigned char>(b)), table[b]);
    } else if (b < 32 || b == 127) {
      // Sent raw, a control byte such as 27 (escape) would act on the terminal instead of filling
      // a cell.
      table[b].assign(1, '?');
    } else if (b > 127) {
      // The glyph in the terminal's own character set where it has one (ISO 8859-1 has
      // some accented letters), else "?": its bytes are not the DOS screen's.
      const unsigned char local = LocaleByteOf(Cp437Glyph(static_cast<unsigned char>(b)));
      table[b].assign(1, local != 0 ? static_cast<char>(local) : '?');
    } else {
      table[b].assign(1, static_cast<char>(b));
    }
  }
  // Must follow the loop, which without UTF-8 gives byte 0 a "?".
  table[0].assign(1, ' ');
  return table;
}

void AppendCell(std::uint32_t value, const ScreenModel::Marks& marks, bool utf8,
                const std::array<std::string, 256>& glyphs, std::string& out) {
  if (value == ScreenModel::kWideRight) return;
  if (value < 256) {
    out += glyphs[value];
  } else if (!utf8) {
    const unsigned char local =
        (value & ScreenModel::kWide) != 0 ? 0 : LocaleByteOf(value & ScreenModel::kCodeMask);
    if (local != 0) {
      out += static_cast<char>(local);
    } else {
      // Two marks keep the columns aligned, since the right half's cell adds nothing.
      out += (value & ScreenModel::kWide) != 0 ? "??" : "?";
    }
  } else {
    AppendUtf8(value & ScreenModel::kCodeMask, out);
  }
  // Without UTF-8 the combining marks are dropped.
  if (!utf8) return;
  for (char32_t mark : marks) {
    if (mark != 0) AppendUtf8(mark, out);
  }
}

}  // namespace tav
