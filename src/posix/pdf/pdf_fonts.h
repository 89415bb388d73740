// The type of one grid: the monospaced font fontconfig finds ("monospace"), at the size that
// fills a cell, and the fallback fonts it gives for the characters that one lacks. Each
// font has an index, the monospaced one 0.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tav::pdf {

class Fonts {
 public:
  Fonts() = default;
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
  ~Fonts();

  // Makes the font map and the context the fonts are loaded in.
  void Open();
  // Loads the type for cells `cell` wide and rows `rowHeight` high: the monospaced font's
  // advance is the cell's width, its size at most the row's. False when no font is found.
  bool Fit(double cell, double rowHeight);
  // Lets every font go.
  void Drop();

  PangoContext* context() const { return context_; }
  // The font of the fontset that has `code` (the monospaced one, else a fallback, else
  // the monospaced one): a new reference, or null.
  PangoFont* FontFor(char32_t code) const { return pango_fontset_get_font(fontset_, code); }
  // The index of `font`; takes over the reference.
  int Intern(PangoFont* font);
  // The font of index `font` with its glyphs scaled to `scale` of their width.
  int Narrowed(int font, double scale);
  double Advance(int font, unsigned long glyph) const;
  cairo_scaled_font_t* Scaled(int font) const { return fonts_[font].scaled; }
  std::size_t count() const { return fonts_.size(); }
  // The baseline's distance from a row's top: the font's ascent and descent centred in it.
  double baseline() const { return baseline_; }

 private:
  struct Font {
    PangoFont* font;
    cairo_scaled_font_t* scaled;  // owned by `font`, unless `own`
    bool own = false;
  };

  PangoFontset* LoadFontset(double size);

  PangoFontMap* fontMap_ = nullptr;
  PangoContext* context_ = nullptr;
  PangoFontset* fontset_ = nullptr;
  std::vector<Font> fonts_;
  std::unordered_map<PangoFont*, int> fontIndex_;
  std::map<std::pair<int, int>, int> narrowed_;
  double size_ = 0;
  double baseline_ = 0;
};

}  // namespace tav::pdf
