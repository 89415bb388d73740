#include "posix/pdf/pdf_fonts.h"

#include <hb.h>

#include <algorithm>
#include <cmath>

namespace tav::pdf {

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
}

void Fonts::Drop() {
  for (Font& font : fonts_) {
    if (font.own) cairo_scaled_font_destroy(font.scaled);
    g_object_unref(font.font);
  }
  fonts_.clear();
  fontIndex_.clear();
  narrowed_.clear();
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
  double advance = 0;
  if (main != nullptr) {
    hb_font_t* hb = pango_font_get_hb_font(main);
    hb_codepoint_t glyph = 0;
    if (hb != nullptr && hb_font_get_nominal_glyph(hb, 'M', &glyph)) {
      cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(main));
      cairo_glyph_t g{glyph, 0, 0};
      cairo_text_extents_t extents;
      cairo_scaled_font_glyph_extents(scaled, &g, 1, &extents);
      advance = extents.x_advance / kProbeSize;
    }
    g_object_unref(main);
  }
  g_object_unref(probe);
  if (advance <= 0) return false;
  size_ = std::min(cell / advance, rowHeight);
  fontset_ = LoadFontset(size_);
  if (fontset_ == nullptr) return false;
  PangoFont* font = pango_fontset_get_font(fontset_, 'M');
  if (font == nullptr) return false;
  PangoFontMetrics* metrics = pango_font_get_metrics(font, nullptr);
  const double ascent = pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE);
  const double descent = pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE);
  pango_font_metrics_unref(metrics);
  Intern(font);
  baseline_ = (rowHeight + ascent - descent) / 2;
  return true;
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

int Fonts::Narrowed(int font, double scale) {
  const auto key = std::make_pair(font, static_cast<int>(std::lround(scale * 1000)));
  auto found = narrowed_.find(key);
  if (found != narrowed_.end()) return found->second;
  cairo_scaled_font_t* base = fonts_[font].scaled;
  cairo_matrix_t matrix;
  cairo_matrix_t ctm;
  cairo_scaled_font_get_font_matrix(base, &matrix);
  cairo_scaled_font_get_ctm(base, &ctm);
  cairo_matrix_t widen;
  cairo_matrix_init_scale(&widen, scale, 1);
  cairo_matrix_multiply(&matrix, &matrix, &widen);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_scaled_font_get_font_options(base, options);
  cairo_scaled_font_t* scaled =
      cairo_scaled_font_create(cairo_scaled_font_get_font_face(base), &matrix, &ctm, options);
  cairo_font_options_destroy(options);
  const int index = static_cast<int>(fonts_.size());
  fonts_.push_back(Font{PANGO_FONT(g_object_ref(fonts_[font].font)), scaled, true});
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
