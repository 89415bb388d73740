#include "posix/pdf/pdf_shapes.h"

#include <hb.h>

#include <algorithm>
#include <cmath>

#include "text/cp437.h"
#include "text/utf8_text.h"

namespace tav::pdf {

void Shapes::Clear() {
  shapes_.clear();
  codeShape_.clear();
  clusterShape_.clear();
  byteShape_.fill(-1);
  if (layout_ != nullptr) g_object_unref(layout_);
  layout_ = nullptr;
}

void Shapes::Begin(double cell) {
  Clear();
  cell_ = cell;
  layout_ = pango_layout_new(fonts_.context());
}

int Shapes::OfByte(unsigned char byte) {
  int& shape = byteShape_[byte];
  if (shape < 0) shape = OfCode(Cp437Glyph(byte), 1);
  return shape;
}

int Shapes::OfCode(char32_t code, int cells) {
  auto found = codeShape_.find(code);
  if (found != codeShape_.end()) return found->second;
  Shape shape;
  AppendUtf8(code, shape.text);
  if (code != ' ') {
    PangoFont* font = fonts_.FontFor(code);
    hb_codepoint_t glyph = 0;
    hb_font_t* hb = font != nullptr ? pango_font_get_hb_font(font) : nullptr;
    if (hb != nullptr && hb_font_get_nominal_glyph(hb, code, &glyph)) {
      int index = fonts_.Intern(font);
      double advance = fonts_.Advance(index, glyph);
      const double room = cells * cell_;
      if (index != 0 && advance > 0 && std::abs(advance - room) > room / 100) {
        // A fallback font's glyph takes its cells' width, as the grid's own glyphs do
        // (a wide character drawn wide, a broad symbol narrowed): the text layer then
        // reads the row's characters without gaps or overlaps between them.
        const double scale = std::clamp(room / advance, 0.25, 1.25);
        index = fonts_.Narrowed(index, scale);
        advance *= scale;
      }
      shape.glyphs.push_back(Placed{index, glyph, (room - advance) / 2, 0});
    } else {
      if (font != nullptr) g_object_unref(font);
      // No font has it: the replacement character in its place, the text kept.
      if (code != kReplacement) {
        const int replacement = OfCode(kReplacement, 1);
        shape.glyphs = shapes_[replacement].glyphs;
      }
    }
  }
  const int index = static_cast<int>(shapes_.size());
  shapes_.push_back(std::move(shape));
  codeShape_.emplace(code, index);
  return index;
}

int Shapes::OfCluster(const std::string& text, int cells) {
  auto found = clusterShape_.find(text);
  if (found != clusterShape_.end()) return found->second;
  Shape shape;
  shape.text = text;
  pango_layout_set_text(layout_, text.data(), static_cast<int>(text.size()));
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, 0);
  double pen = 0;
  for (GSList* run = line != nullptr ? line->runs : nullptr; run != nullptr; run = run->next) {
    auto* item = static_cast<PangoGlyphItem*>(run->data);
    const int font = fonts_.Intern(PANGO_FONT(g_object_ref(item->item->analysis.font)));
    for (int i = 0; i < item->glyphs->num_glyphs; ++i) {
      const PangoGlyphInfo& info = item->glyphs->glyphs[i];
      if ((info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0 && info.glyph != PANGO_GLYPH_EMPTY) {
        shape.glyphs.push_back(Placed{font, info.glyph,
                                      pen + info.geometry.x_offset / double(PANGO_SCALE),
                                      info.geometry.y_offset / double(PANGO_SCALE)});
      }
      pen += info.geometry.width / double(PANGO_SCALE);
    }
  }
  for (Placed& placed : shape.glyphs) placed.dx += (cells * cell_ - pen) / 2;
  const int index = static_cast<int>(shapes_.size());
  shapes_.push_back(std::move(shape));
  clusterShape_.emplace(text, index);
  return index;
}

}  // namespace tav::pdf
