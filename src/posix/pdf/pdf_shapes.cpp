#include "posix/pdf/pdf_shapes.h"

#include <hb.h>

#include <algorithm>
#include <cmath>

#include "text/cp437.h"
#include "text/utf8_text.h"

namespace tav::pdf {
namespace {

bool IsBoxDrawing(char32_t code) {
  return code >= 0x2500 && code <= 0x259F;
}

// The cache's key of a character in a face.
char32_t KeyOf(char32_t code, Face face) {
  return code | static_cast<char32_t>(face) << 24;
}

}  // namespace

void Shapes::Clear() {
  shapes_.clear();
  codeShape_.clear();
  clusterShape_.clear();
  for (auto& shapes : byteShape_) shapes.fill(-1);
  if (layout_ != nullptr) g_object_unref(layout_);
  layout_ = nullptr;
}

void Shapes::Begin(double cell) {
  Clear();
  cell_ = cell;
  layout_ = pango_layout_new(fonts_.context());
}

int Shapes::OfByte(unsigned char byte, Face face) {
  int& shape = byteShape_[face][byte];
  if (shape < 0) shape = OfCode(Cp437Glyph(byte), 1, face);
  return shape;
}

bool Shapes::Glyph(int font, char32_t code, unsigned long* glyph) const {
  hb_font_t* hb = pango_font_get_hb_font(fonts_.PangoFontOf(font));
  hb_codepoint_t found = 0;
  if (hb == nullptr || !hb_font_get_nominal_glyph(hb, code, &found)) return false;
  *glyph = found;
  return true;
}

int Shapes::OfCode(char32_t code, int cells, Face face) {
  const char32_t key = KeyOf(code, face);
  auto found = codeShape_.find(key);
  if (found != codeShape_.end()) return found->second;
  Shape shape;
  AppendUtf8(code, shape.text);
  const double room = cells * cell_;
  unsigned long glyph = 0;
  if (code == ' ') {
    // A blank: nothing drawn.
  } else if (IsBoxDrawing(code) && fonts_.BoxFont() >= 0 && Glyph(0, code, &glyph)) {
    // In every face the same: lines and shades join only in the cell-filling font.
    shape.glyphs.push_back(Placed{fonts_.BoxFont(), glyph, fonts_.boxDx(), fonts_.boxDy()});
  } else if (face != kRegular && fonts_.FaceFont(face) != 0 &&
             Glyph(fonts_.FaceFont(face), code, &glyph)) {
    const int font = fonts_.FaceFont(face);
    shape.glyphs.push_back(Placed{font, glyph, (room - fonts_.Advance(font, glyph)) / 2, 0});
  } else {
    PangoFont* font = fonts_.FontFor(code);
    hb_codepoint_t fontGlyph = 0;
    hb_font_t* hb = font != nullptr ? pango_font_get_hb_font(font) : nullptr;
    if (hb != nullptr && hb_font_get_nominal_glyph(hb, code, &fontGlyph)) {
      int index = fonts_.Intern(font);
      double advance = fonts_.Advance(index, fontGlyph);
      if (advance > room * 1.0001) {
        // A fallback font's glyph broader than its cells is narrowed to them, so that it
        // keeps off its neighbours.
        const double scale = std::max(room / advance, 0.25);
        index = fonts_.Narrowed(index, scale);
        advance *= scale;
      }
      shape.glyphs.push_back(Placed{index, fontGlyph, (room - advance) / 2, 0});
    } else {
      if (font != nullptr) g_object_unref(font);
      // No font has it: the replacement character in its place, the text kept.
      if (code != kReplacement) {
        const int replacement = OfCode(kReplacement, 1, kRegular);
        shape.glyphs = shapes_[replacement].glyphs;
        for (Placed& placed : shape.glyphs) placed.dx += (cells - 1) * cell_ / 2;
      }
    }
  }
  const int index = static_cast<int>(shapes_.size());
  shapes_.push_back(std::move(shape));
  codeShape_.emplace(key, index);
  return index;
}

int Shapes::OfCluster(const std::string& text, int cells, Face face) {
  std::string key = text;
  key += static_cast<char>('0' + face);
  auto found = clusterShape_.find(key);
  if (found != clusterShape_.end()) return found->second;
  Shape shape;
  shape.text = text;
  pango_layout_set_font_description(layout_, fonts_.Description(face));
  pango_layout_set_text(layout_, text.data(), static_cast<int>(text.size()));
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, 0);
  // The character's own glyph comes first; every glyph after it is one of its marks, and
  // only the character's advance is centred in its cells.
  double pen = 0;
  double base = -1;
  for (GSList* run = line != nullptr ? line->runs : nullptr; run != nullptr; run = run->next) {
    auto* item = static_cast<PangoGlyphItem*>(run->data);
    const int font = fonts_.Intern(PANGO_FONT(g_object_ref(item->item->analysis.font)));
    for (int i = 0; i < item->glyphs->num_glyphs; ++i) {
      const PangoGlyphInfo& info = item->glyphs->glyphs[i];
      double width = info.geometry.width / double(PANGO_SCALE);
      if ((info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0 && info.glyph != PANGO_GLYPH_EMPTY) {
        shape.glyphs.push_back(Placed{font, info.glyph,
                                      pen + info.geometry.x_offset / double(PANGO_SCALE),
                                      info.geometry.y_offset / double(PANGO_SCALE)});
      } else if ((info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0 && base < 0) {
        // A character no font has, with marks: the replacement character under them.
        for (Placed placed : shapes_[OfCode(kReplacement, 1, kRegular)].glyphs) {
          width = fonts_.Advance(placed.font, placed.glyph);
          placed.dx = pen;
          shape.glyphs.push_back(placed);
        }
      }
      pen += width;
      if (base < 0) base = pen;
    }
  }
  if (base < 0) base = 0;
  PlaceMarks(shape, base);
  for (Placed& placed : shape.glyphs) placed.dx += (cells * cell_ - base) / 2;
  const int index = static_cast<int>(shapes_.size());
  shapes_.push_back(std::move(shape));
  clusterShape_.emplace(std::move(key), index);
  return index;
}

// A font that has no place for a mark on its character (digits and capitals, most often)
// leaves the mark after it, over the next cell, or at the height of a small letter, in
// the character: such a mark is moved over the character's `base` advance, and above (or
// below) its ink and the marks before it.
void Shapes::PlaceMarks(Shape& shape, double base) const {
  if (shape.glyphs.size() < 2) return;
  const auto inkOf = [&](const Placed& placed) {
    cairo_glyph_t g{placed.glyph, 0, 0};
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(fonts_.Scaled(placed.font), &g, 1, &extents);
    return extents;
  };
  const cairo_text_extents_t character = inkOf(shape.glyphs[0]);
  if (character.height <= 0) return;
  const double gap = fonts_.advance() / 10;
  // The ink's top and bottom so far (y grows downwards).
  double top = shape.glyphs[0].dy + character.y_bearing;
  double bottom = top + character.height;
  const double middle = (top + bottom) / 2;
  for (std::size_t mark = 1; mark < shape.glyphs.size(); ++mark) {
    Placed& placed = shape.glyphs[mark];
    const cairo_text_extents_t ink = inkOf(placed);
    if (ink.width <= 0 || ink.height <= 0) continue;
    const double centre = placed.dx + ink.x_bearing + ink.width / 2;
    if (centre < 0 || centre > base) placed.dx += base / 2 - centre;
    const double markTop = placed.dy + ink.y_bearing;
    const double markBottom = markTop + ink.height;
    if (markTop + markBottom < 2 * middle) {
      if (markBottom > top - gap) placed.dy -= markBottom - (top - gap);
      top = std::min(top, placed.dy + ink.y_bearing);
    } else {
      if (markTop < bottom + gap) placed.dy += bottom + gap - markTop;
      bottom = std::max(bottom, placed.dy + ink.y_bearing + ink.height);
    }
  }
}

}  // namespace tav::pdf
