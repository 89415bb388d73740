#include "posix/pdf/pdf_fonts.h"

#include <fontconfig/fontconfig.h>
#include <hb.h>
#include <pango/pangofc-font.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tav::pdf {
namespace {

// A font's advance for `code`, or 0 when it has no glyph for it.
double AdvanceOf(PangoFont* font, char32_t code) {
  hb_font_t* hb = pango_font_get_hb_font(font);
  hb_codepoint_t glyph = 0;
  if (hb == nullptr || !hb_font_get_nominal_glyph(hb, code, &glyph)) return 0;
  cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
  cairo_glyph_t g{glyph, 0, 0};
  cairo_text_extents_t extents;
  cairo_scaled_font_glyph_extents(scaled, &g, 1, &extents);
  return extents.x_advance;
}

// The file a font is drawn from and its face's index in it (a face fontconfig made up, a
// slanted or emboldened regular one, names the regular one's).
bool SameFile(PangoFont* a, PangoFont* b) {
  if (!PANGO_IS_FC_FONT(a) || !PANGO_IS_FC_FONT(b)) return false;
  FcPattern* pa = pango_fc_font_get_pattern(PANGO_FC_FONT(a));
  FcPattern* pb = pango_fc_font_get_pattern(PANGO_FC_FONT(b));
  FcChar8* fa = nullptr;
  FcChar8* fb = nullptr;
  int ia = 0;
  int ib = 0;
  FcPatternGetInteger(pa, FC_INDEX, 0, &ia);
  FcPatternGetInteger(pb, FC_INDEX, 0, &ib);
  return FcPatternGetString(pa, FC_FILE, 0, &fa) == FcResultMatch &&
         FcPatternGetString(pb, FC_FILE, 0, &fb) == FcResultMatch &&
         std::strcmp(reinterpret_cast<char*>(fa), reinterpret_cast<char*>(fb)) == 0 && ia == ib;
}

}  // namespace

Fonts::~Fonts() {
  Drop();
  if (context_ != nullptr) g_object_unref(context_);
  if (fontMap_ != nullptr) g_object_unref(fontMap_);
}

void Fonts::Open() {
  fontMap_ = pango_cairo_font_map_new();
  context_ = pango_font_map_create_context(fontMap_);
  // Points as the unit, and outlines as designed: no hinting of shapes or advances.
  pango_cairo_context_set_resolution(context_, 72);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context_, FALSE);
}

void Fonts::Drop() {
  for (Font& font : fonts_) {
    if (font.own) cairo_scaled_font_destroy(font.scaled);
    g_object_unref(font.font);
  }
  fonts_.clear();
  fontIndex_.clear();
  narrowed_.clear();
  for (PangoFontDescription*& description : descriptions_) {
    if (description != nullptr) pango_font_description_free(description);
    description = nullptr;
  }
  faceFont_.fill(0);
  boxFont_ = -1;
  if (fontset_ != nullptr) g_object_unref(fontset_);
  fontset_ = nullptr;
}

PangoFontset* Fonts::LoadFontset(double size) {
  PangoFontDescription* description = pango_font_description_from_string("monospace");
  pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
  PangoFontset* fontset =
      pango_font_map_load_fontset(fontMap_, context_, description, pango_language_get_default());
  pango_context_set_font_description(context_, description);
  pango_font_description_free(description);
  return fontset;
}

bool Fonts::Fit(double cell, double rowHeight) {
  Drop();
  constexpr double kProbeSize = 100;
  PangoFontset* probe = LoadFontset(kProbeSize);
  if (probe == nullptr) return false;
  PangoFont* main = pango_fontset_get_font(probe, 'M');
  const double advance = main != nullptr ? AdvanceOf(main, 'M') / kProbeSize : 0;
  if (main != nullptr) g_object_unref(main);
  g_object_unref(probe);
  if (advance <= 0) return false;
  size_ = std::min(cell / advance, kTypeShare * rowHeight);
  advance_ = size_ * advance;
  fontset_ = LoadFontset(size_);
  if (fontset_ == nullptr) return false;
  PangoFont* font = pango_fontset_get_font(fontset_, 'M');
  if (font == nullptr) return false;
  PangoFontMetrics* metrics = pango_font_get_metrics(font, nullptr);
  const double ascent = pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE);
  const double descent = pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE);
  // Under the baseline by a tenth of the type at least, so that the line keeps off the
  // digits it underlines.
  underlineTop_ = std::max(
      -pango_font_metrics_get_underline_position(metrics) / double(PANGO_SCALE), size_ / 10);
  underlineThickness_ = std::max(
      pango_font_metrics_get_underline_thickness(metrics) / double(PANGO_SCALE), size_ / 20);
  pango_font_metrics_unref(metrics);
  hb_codepoint_t blank = 0;
  hb_font_t* hb = pango_font_get_hb_font(font);
  if (hb != nullptr) hb_font_get_nominal_glyph(hb, ' ', &blank);
  blank_ = blank;
  Intern(PANGO_FONT(g_object_ref(font)));
  baseline_ = (rowHeight + ascent - descent) / 2;
  LoadFaces(font);
  g_object_unref(font);
  FitBoxFont(cell, rowHeight);
  return true;
}

// The Bold, Oblique and Bold Oblique faces of the regular one's family. A face the family
// lacks (fontconfig would slant or embolden the regular one), or one of another advance,
// is drawn in the regular face, so that every cell keeps its place to the point.
void Fonts::LoadFaces(PangoFont* regular) {
  PangoFontDescription* described = pango_font_describe(regular);
  for (int face = kRegular; face < kFaces; ++face) {
    PangoFontDescription* description = pango_font_description_copy(described);
    pango_font_description_set_absolute_size(description, size_ * PANGO_SCALE);
    descriptions_[face] = description;
    if (face == kRegular) continue;
    pango_font_description_set_weight(description, face == kBold || face == kBoldOblique
                                                       ? PANGO_WEIGHT_BOLD
                                                       : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description, face == kOblique || face == kBoldOblique
                                                      ? PANGO_STYLE_OBLIQUE
                                                      : PANGO_STYLE_NORMAL);
    PangoFont* font = pango_font_map_load_font(fontMap_, context_, description);
    if (font == nullptr) continue;
    PangoFontDescription* got = pango_font_describe(font);
    const char* family = pango_font_description_get_family(got);
    const char* regularFamily = pango_font_description_get_family(described);
    const bool fits = family != nullptr && regularFamily != nullptr &&
                      std::strcmp(family, regularFamily) == 0 && !SameFile(font, regular) &&
                      std::abs(AdvanceOf(font, 'M') - advance_) <= advance_ / 10000;
    pango_font_description_free(got);
    if (fits) {
      faceFont_[face] = Intern(font);
    } else {
      g_object_unref(font);
      pango_font_description_free(description);
      descriptions_[face] = pango_font_description_copy(descriptions_[kRegular]);
    }
  }
  pango_font_description_free(described);
}

// Box drawing and block elements are designed to fill the font's own cell (its advance
// by the full block's height): scaled to the grid's cell, they join across columns and
// rows as on the screen.
void Fonts::FitBoxFont(double cell, double rowHeight) {
  hb_font_t* hb = pango_font_get_hb_font(fonts_[0].font);
  hb_codepoint_t glyph = 0;
  if (hb == nullptr || !hb_font_get_nominal_glyph(hb, 0x2588, &glyph)) return;
  cairo_glyph_t g{glyph, 0, 0};
  cairo_text_extents_t block;
  cairo_scaled_font_glyph_extents(fonts_[0].scaled, &g, 1, &block);
  if (!(block.height > 0) || !(advance_ > 0)) return;
  const double sx = cell / advance_;
  const double sy = rowHeight / block.height;
  boxFont_ = ScaledCopy(0, sx, sy);
  boxDx_ = 0;
  // The full block's top on the row's top.
  boxDy_ = -block.y_bearing * sy - baseline_;
}

int Fonts::Intern(PangoFont* font) {
  auto found = fontIndex_.find(font);
  if (found != fontIndex_.end()) {
    g_object_unref(font);
    return found->second;
  }
  const int index = static_cast<int>(fonts_.size());
  fonts_.push_back(Font{font, pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font))});
  fontIndex_.emplace(font, index);
  return index;
}

int Fonts::ScaledCopy(int font, double sx, double sy) {
  cairo_scaled_font_t* base = fonts_[font].scaled;
  cairo_matrix_t matrix;
  cairo_matrix_t ctm;
  cairo_scaled_font_get_font_matrix(base, &matrix);
  cairo_scaled_font_get_ctm(base, &ctm);
  cairo_matrix_t scale;
  cairo_matrix_init_scale(&scale, sx, sy);
  cairo_matrix_multiply(&matrix, &matrix, &scale);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_scaled_font_get_font_options(base, options);
  cairo_scaled_font_t* scaled =
      cairo_scaled_font_create(cairo_scaled_font_get_font_face(base), &matrix, &ctm, options);
  cairo_font_options_destroy(options);
  const int index = static_cast<int>(fonts_.size());
  fonts_.push_back(Font{PANGO_FONT(g_object_ref(fonts_[font].font)), scaled, true});
  return index;
}

int Fonts::Narrowed(int font, double scale) {
  const auto key = std::make_pair(font, scale);
  auto found = narrowed_.find(key);
  if (found != narrowed_.end()) return found->second;
  const int index = ScaledCopy(font, scale, 1);
  narrowed_.emplace(key, index);
  return index;
}

double Fonts::Advance(int font, unsigned long glyph) const {
  cairo_glyph_t g{glyph, 0, 0};
  cairo_text_extents_t extents;
  cairo_scaled_font_glyph_extents(fonts_[font].scaled, &g, 1, &extents);
  return extents.x_advance;
}

}  // namespace tav::pdf
