// The type of one grid: the monospaced font fontconfig finds ("monospace") and its Bold,
// Oblique and Bold Oblique faces, at the size that fits a cell, the fallback fonts it gives
// for the characters that one lacks, and the copy of it whose box-drawing glyphs fill a
// cell. Each font has an index, the monospaced one 0.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <array>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tav::pdf {

// The type's size is at most this share of the row's height, so that descenders and
// underscores keep clear of the row below.
inline constexpr double kTypeShare = 0.85;

// The faces of the family, by what they set apart.
enum Face : int { kRegular = 0, kBold, kOblique, kBoldOblique, kFaces };

class Fonts {
 public:
  Fonts() = default;
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
  ~Fonts();

  // Makes the font map and the context the fonts are loaded in.
  void Open();
  // Loads the type for cells `cell` wide and rows `rowHeight` high: the monospaced font's
  // advance at most the cell's width, its size at most kTypeShare of the row's height.
  // False when no font is found.
  bool Fit(double cell, double rowHeight);
  // Lets every font go.
  void Drop();

  PangoContext* context() const { return context_; }
  // The font of the fontset that has `code` (the monospaced one, else a fallback, else
  // the monospaced one): a new reference, or null.
  PangoFont* FontFor(char32_t code) const { return pango_fontset_get_font(fontset_, code); }
  // The description of `face` at the grid's size (the regular one where the family has no
  // such face of the regular one's advance).
  const PangoFontDescription* Description(Face face) const { return descriptions_[face]; }
  // The index of `face`'s font: the regular one's, 0, when the family has none that fits.
  int FaceFont(Face face) const { return faceFont_[face]; }
  // The index of `font`; takes over the reference.
  int Intern(PangoFont* font);
  // The font of index `font` with its glyphs scaled to `scale` of their width.
  int Narrowed(int font, double scale);
  double Advance(int font, unsigned long glyph) const;
  cairo_scaled_font_t* Scaled(int font) const { return fonts_[font].scaled; }
  PangoFont* PangoFontOf(int font) const { return fonts_[font].font; }
  std::size_t count() const { return fonts_.size(); }
  // The regular face's advance.
  double advance() const { return advance_; }
  // The baseline's distance from a row's top: the font's ascent and descent centred in it.
  double baseline() const { return baseline_; }
  // The regular face's blank: what the text layer's row stands on where no glyph is.
  unsigned long blank() const { return blank_; }
  // The underline below the baseline: its top's distance and its thickness.
  double underlineTop() const { return underlineTop_; }
  double underlineThickness() const { return underlineThickness_; }
  // The box-drawing font: the regular one scaled so that its full block fills a cell; a
  // glyph drawn in it at (dx, dy) from the cell's origin on the baseline. -1 when the
  // regular font has no full block.
  int BoxFont() const { return boxFont_; }
  double boxDx() const { return boxDx_; }
  double boxDy() const { return boxDy_; }

 private:
  struct Font {
    PangoFont* font;
    cairo_scaled_font_t* scaled;  // owned by `font`, unless `own`
    bool own = false;
  };

  PangoFontset* LoadFontset(double size);
  int ScaledCopy(int font, double sx, double sy);
  void LoadFaces(PangoFont* regular);
  void FitBoxFont(double cell, double rowHeight);

  PangoFontMap* fontMap_ = nullptr;
  PangoContext* context_ = nullptr;
  PangoFontset* fontset_ = nullptr;
  std::vector<Font> fonts_;
  std::unordered_map<PangoFont*, int> fontIndex_;
  std::map<std::pair<int, double>, int> narrowed_;
  std::array<PangoFontDescription*, kFaces> descriptions_{};
  std::array<int, kFaces> faceFont_{};
  double size_ = 0;
  double advance_ = 0;
  double baseline_ = 0;
  unsigned long blank_ = 0;
  double underlineTop_ = 0;
  double underlineThickness_ = 0;
  int boxFont_ = -1;
  double boxDx_ = 0;
  double boxDy_ = 0;
};

}  // namespace tav::pdf
