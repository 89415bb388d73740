// The PDF module: a listing's designed bytes drawn as a line printer prints them, one
// sheet per listing page, every character in its cell of one fixed grid. cairo writes the
// PDF (fonts embedded as subsets, a text layer from the characters drawn), pango finds the
// fonts through fontconfig (the monospaced one, and fallbacks for what it lacks) and shapes
// the few cells that need it (a character with combining marks).
#include <cairo-pdf.h>
#include <cairo.h>
#include <hb.h>
#include <pango/pangocairo.h>
#include <paper.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "posix/pdf/pdf_font_check.h"
#include "posix/pdf/pdf_module.h"
#include "text/cp437.h"
#include "text/utf8_text.h"

namespace tav {
namespace {

// Where the grid lies on the sheet: column 0 a quarter inch from the left edge, row 0 half
// an inch from the top, a quarter inch kept free at the right and half an inch at the
// bottom (what printers can print, and where a text job puts its text).
constexpr double kLeft = 18;
constexpr double kRight = 18;
constexpr double kTop = 36;
constexpr double kBottom = 36;
// The designed printer's pitch: the type is never larger than 10 characters and 6 rows
// to the inch, smaller when the grid needs it.
constexpr double kWidestCell = 72.0 / 10;
constexpr double kTallestRow = 72.0 / 6;
constexpr char32_t kReplacement = 0xFFFD;

// A glyph of a cell, placed from the cell's origin on the baseline.
struct Placed {
  int font;
  unsigned long glyph;
  double dx;
  double dy;
};

// What one cell shows: its text (for the text layer) and its glyphs, centred in the cells
// it takes.
struct Shape {
  std::string text;
  std::vector<Placed> glyphs;
};

struct Font {
  PangoFont* font;
  cairo_scaled_font_t* scaled;  // owned by `font`, unless `own`
  bool own = false;
};

// One cell of the row being collected.
struct RowCell {
  int column;
  int shape;
};

class Document {
 public:
  Document(TavPdfWrite write, void* closure, double width, double height)
      : write_(write), closure_(closure), width_(width), height_(height) {}
  ~Document() {
    if (cr_ != nullptr) cairo_destroy(cr_);
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
    DropFonts();
    if (context_ != nullptr) g_object_unref(context_);
    if (fontMap_ != nullptr) g_object_unref(fontMap_);
  }

  bool Open(const char* creator) {
    surface_ = cairo_pdf_surface_create_for_stream(&Document::Write, this, width_, height_);
    cr_ = cairo_create(surface_);
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) return false;
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, creator);
    cairo_set_source_rgb(cr_, 0, 0, 0);
    fontMap_ = pango_cairo_font_map_new();
    context_ = pango_font_map_create_context(fontMap_);
    // Points as the unit, and outlines as designed: no hinting of shapes or advances.
    pango_cairo_context_set_resolution(context_, 72);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    return Status();
  }

  int BeginListing(const char* title, int columns, int rows, bool utf8, const char* date) {
    if (columns < 1 || rows < 1) return kTavPdfFailed;
    if (columns != columns_ || rows != rows_) {
      columns_ = columns;
      rows_ = rows;
      if (!FitType()) return kTavPdfFailed;
    }
    utf8_ = utf8;
    row_ = 0;
    column_ = 0;
    sheetOpen_ = false;
    moved_ = false;
    cut_.clear();
    pendingTitle_ = title;
    if (titles_.empty()) {
      cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATE_DATE, date);
    } else {
      titles_ += ", ";
    }
    titles_ += title;
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, titles_.c_str());
    return Result();
  }

  int Feed(std::string_view bytes) {
    if (cut_.empty()) {
      FeedText(bytes);
    } else {
      // A character cut by the end of the last block: a copy, once in a block at most.
      std::string joined = std::move(cut_);
      cut_.clear();
      joined.append(bytes);
      FeedText(joined);
    }
    return Result();
  }

  int FeedUtf8(std::string_view bytes) {
    const bool utf8 = utf8_;
    utf8_ = true;
    Feed(bytes);
    // A character cut by its end is no part of the text that follows.
    if (!cut_.empty()) {
      cut_.clear();
      PutCode(kReplacement, 1);
    }
    utf8_ = utf8;
    return Result();
  }

  int EndListing() {
    // A character cut by the end of the listing: an invalid byte each.
    for (std::size_t i = 0; i < cut_.size(); ++i) PutCode(kReplacement, 1);
    cut_.clear();
    FlushRow();
    if (sheetOpen_) ShowSheet();
    return Result();
  }

  int Finish() {
    cairo_destroy(cr_);
    cr_ = nullptr;
    cairo_surface_finish(surface_);
    const bool ok = cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
    if (sinkError_ != 0) return kTavPdfSinkFailed;
    return ok ? kTavPdfOk : kTavPdfFailed;
  }

  void Discard() {
    // Destroying the surface finishes it: its writes are refused from here on.
    discarding_ = true;
  }

  int sinkError() const { return sinkError_; }

 private:
  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<Document*>(closure);
    if (self->discarding_ || self->sinkError_ != 0) return CAIRO_STATUS_WRITE_ERROR;
    if (int error = self->write_(self->closure_, data, length)) {
      self->sinkError_ = error;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
  }

  bool Status() const {
    return sinkError_ == 0 && cairo_status(cr_) == CAIRO_STATUS_SUCCESS &&
           cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
  }
  int Result() const {
    if (sinkError_ != 0) return kTavPdfSinkFailed;
    return Status() ? kTavPdfOk : kTavPdfFailed;
  }

  void DropFonts() {
    for (Font& font : fonts_) {
      if (font.own) cairo_scaled_font_destroy(font.scaled);
      g_object_unref(font.font);
    }
    fonts_.clear();
    fontIndex_.clear();
    narrowed_.clear();
    shapes_.clear();
    codeShape_.clear();
    clusterShape_.clear();
    byteShape_.fill(-1);
    if (fontset_ != nullptr) g_object_unref(fontset_);
    fontset_ = nullptr;
    if (layout_ != nullptr) g_object_unref(layout_);
    layout_ = nullptr;
  }

  PangoFontset* LoadFontset(double size) {
    PangoFontDescription* description = pango_font_description_from_string("monospace");
    pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
    PangoFontset* fontset =
        pango_font_map_load_fontset(fontMap_, context_, description, pango_language_get_default());
    pango_context_set_font_description(context_, description);
    pango_font_description_free(description);
    return fontset;
  }

  // The cell and row of the grid within the printable area, and the type that fills the
  // cell: the monospaced font's advance is the cell's width, its size at most the row's.
  bool FitType() {
    DropFonts();
    cell_ = std::min(kWidestCell, (width_ - kLeft - kRight) / columns_);
    rowHeight_ = std::min(kTallestRow, (height_ - kTop - kBottom) / rows_);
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
    size_ = std::min(cell_ / advance, rowHeight_);
    fontset_ = LoadFontset(size_);
    if (fontset_ == nullptr) return false;
    PangoFont* font = pango_fontset_get_font(fontset_, 'M');
    if (font == nullptr) return false;
    PangoFontMetrics* metrics = pango_font_get_metrics(font, nullptr);
    const double ascent = pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE);
    const double descent = pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE);
    pango_font_metrics_unref(metrics);
    Intern(font);
    // The font's ascent and descent centred in the row.
    baseline_ = (rowHeight_ + ascent - descent) / 2;
    layout_ = pango_layout_new(context_);
    return true;
  }

  // The index of `font` in fonts_; takes over the reference.
  int Intern(PangoFont* font) {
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

  // `font` with its glyphs scaled to `scale` of their width.
  int Narrowed(int font, double scale) {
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

  double Advance(int font, unsigned long glyph) const {
    cairo_glyph_t g{glyph, 0, 0};
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(fonts_[font].scaled, &g, 1, &extents);
    return extents.x_advance;
  }

  // The shape of a character alone: its glyph in the first font of the fontset that has
  // it (the monospaced one, else a fallback), centred in its cells.
  int ShapeOfCode(char32_t code, int cells) {
    auto found = codeShape_.find(code);
    if (found != codeShape_.end()) return found->second;
    Shape shape;
    AppendUtf8(code, shape.text);
    if (code != ' ') {
      PangoFont* font = pango_fontset_get_font(fontset_, code);
      hb_codepoint_t glyph = 0;
      hb_font_t* hb = font != nullptr ? pango_font_get_hb_font(font) : nullptr;
      if (hb != nullptr && hb_font_get_nominal_glyph(hb, code, &glyph)) {
        int index = Intern(font);
        double advance = Advance(index, glyph);
        const double room = cells * cell_;
        if (index != 0 && advance > 0 && std::abs(advance - room) > room / 100) {
          // A fallback font's glyph takes its cells' width, as the grid's own glyphs do
          // (a wide character drawn wide, a broad symbol narrowed): the text layer then
          // reads the row's characters without gaps or overlaps between them.
          const double scale = std::clamp(room / advance, 0.25, 1.25);
          index = Narrowed(index, scale);
          advance *= scale;
        }
        shape.glyphs.push_back(Placed{index, glyph, (room - advance) / 2, 0});
      } else {
        if (font != nullptr) g_object_unref(font);
        // No font has it: the replacement character in its place, the text kept.
        if (code != kReplacement) {
          const int replacement = ShapeOfCode(kReplacement, 1);
          shape.glyphs = shapes_[replacement].glyphs;
        }
      }
    }
    const int index = static_cast<int>(shapes_.size());
    shapes_.push_back(std::move(shape));
    codeShape_.emplace(code, index);
    return index;
  }

  // The shape of a character with its combining marks, shaped as one by pango.
  int ShapeOfCluster(const std::string& text, int cells) {
    auto found = clusterShape_.find(text);
    if (found != clusterShape_.end()) return found->second;
    Shape shape;
    shape.text = text;
    pango_layout_set_text(layout_, text.data(), static_cast<int>(text.size()));
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, 0);
    double pen = 0;
    for (GSList* run = line != nullptr ? line->runs : nullptr; run != nullptr; run = run->next) {
      auto* item = static_cast<PangoGlyphItem*>(run->data);
      const int font = Intern(PANGO_FONT(g_object_ref(item->item->analysis.font)));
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

  // Feeds `text`; a UTF-8 character cut by its end is kept for the next block.
  void FeedText(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
      const auto byte = static_cast<unsigned char>(text[at]);
      if (byte == '\r') {
        FlushRow();
        column_ = 0;
      } else if (byte == '\n') {
        FlushRow();
        NextRow();
      } else if (byte == '\f') {
        FlushRow();
        if (sheetOpen_ || moved_) ShowSheet();
        row_ = 0;
        column_ = 0;
        moved_ = false;
      } else if (byte < 0x80 || !utf8_) {
        PutByte(byte);
      } else {
        if (IsCutUtf8Sequence(text.substr(at))) {
          cut_.assign(text.substr(at));
          return;
        }
        const Utf8Char c = DecodeUtf8(text, at);
        if (!c.Valid() || !CodePointPrintable(c.codePoint)) {
          PutCode(kReplacement, 1);
        } else {
          PutCode(c.codePoint, CodePointWidth(c.codePoint));
        }
        at += c.length;
        continue;
      }
      ++at;
    }
  }

  // A byte of a single-byte text, or below 128 of a UTF-8 one: its code page 437 glyph,
  // as the screen shows it.
  void PutByte(unsigned char byte) {
    int& shape = byteShape_[byte];
    if (shape < 0) shape = ShapeOfCode(Cp437Glyph(byte), 1);
    if (byte != ' ' && byte != 0) Place(shape, 1);
    ++column_;
  }

  void PutCode(char32_t code, int width) {
    if (width == 0) {
      // A combining mark: drawn with the character before it.
      if (!cells_.empty() && cells_.back().column + baseCells_ == column_ &&
          cellMarks_.size() < 16) {
        AppendUtf8(code, cellMarks_);
        RowCell& last = cells_.back();
        std::string text = shapes_[baseShape_].text + cellMarks_;
        last.shape = ShapeOfCluster(text, baseCells_);
      }
      return;
    }
    Place(ShapeOfCode(code, width), width);
    column_ += width;
  }

  void Place(int shape, int width) {
    // Past the printable area's right edge nothing is drawn: a line printer loses it too.
    if (kLeft + (column_ + width) * cell_ > width_ - kRight + 0.01) return;
    if (!sheetOpen_) OpenSheet();
    cells_.push_back(RowCell{column_, shape});
    baseShape_ = shape;
    baseCells_ = width;
    cellMarks_.clear();
  }

  void NextRow() {
    ++row_;
    moved_ = true;
    // A page longer than the grid goes on on the next sheet, as on a printer's form.
    if (row_ >= rows_) {
      if (sheetOpen_) ShowSheet();
      row_ = 0;
      moved_ = false;
    }
  }

  void OpenSheet() {
    sheetOpen_ = true;
    if (!pendingTitle_.empty()) {
      // The listing's bookmark, on its first sheet.
      const std::string link = "page=" + std::to_string(sheets_ + 1);
      cairo_pdf_surface_add_outline(surface_, CAIRO_PDF_OUTLINE_ROOT, pendingTitle_.c_str(),
                                    link.c_str(), CAIRO_PDF_OUTLINE_FLAG_OPEN);
      pendingTitle_.clear();
    }
  }

  void ShowSheet() {
    cairo_show_page(cr_);
    ++sheets_;
    sheetOpen_ = false;
  }

  // Draws the row's cells: one run of glyphs per font, each cell's text with its glyphs
  // (the text layer).
  void FlushRow() {
    if (cells_.empty()) return;
    const double y = kTop + row_ * rowHeight_ + baseline_;
    if (runs_.size() < fonts_.size()) runs_.resize(fonts_.size());
    for (const RowCell& cell : cells_) {
      const Shape& shape = shapes_[cell.shape];
      const double x = kLeft + cell.column * cell_;
      bool textGiven = false;
      for (std::size_t i = 0; i < shape.glyphs.size();) {
        const int font = shape.glyphs[i].font;
        if (runs_.size() <= static_cast<std::size_t>(font)) runs_.resize(fonts_.size());
        Run& run = runs_[font];
        int count = 0;
        for (; i < shape.glyphs.size() && shape.glyphs[i].font == font; ++i, ++count) {
          const Placed& placed = shape.glyphs[i];
          run.glyphs.push_back(cairo_glyph_t{placed.glyph, x + placed.dx, y + placed.dy});
        }
        int bytes = 0;
        if (!textGiven) {
          run.text += shape.text;
          bytes = static_cast<int>(shape.text.size());
          textGiven = true;
        }
        run.clusters.push_back(cairo_text_cluster_t{bytes, count});
      }
    }
    cells_.clear();
    for (std::size_t font = 0; font < runs_.size(); ++font) {
      Run& run = runs_[font];
      if (run.glyphs.empty()) continue;
      cairo_set_scaled_font(cr_, fonts_[font].scaled);
      cairo_show_text_glyphs(cr_, run.text.data(), static_cast<int>(run.text.size()),
                             run.glyphs.data(), static_cast<int>(run.glyphs.size()),
                             run.clusters.data(), static_cast<int>(run.clusters.size()),
                             cairo_text_cluster_flags_t(0));
      run.glyphs.clear();
      run.clusters.clear();
      run.text.clear();
    }
  }

  struct Run {
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
    std::string text;
  };

  TavPdfWrite write_;
  void* closure_;
  double width_;
  double height_;
  int sinkError_ = 0;
  bool discarding_ = false;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;

  PangoFontMap* fontMap_ = nullptr;
  PangoContext* context_ = nullptr;
  PangoFontset* fontset_ = nullptr;
  PangoLayout* layout_ = nullptr;
  std::vector<Font> fonts_;
  std::unordered_map<PangoFont*, int> fontIndex_;
  std::map<std::pair<int, int>, int> narrowed_;
  std::vector<Shape> shapes_;
  std::unordered_map<char32_t, int> codeShape_;
  std::unordered_map<std::string, int> clusterShape_;
  std::array<int, 256> byteShape_{};

  int columns_ = 0;
  int rows_ = 0;
  double cell_ = 0;
  double rowHeight_ = 0;
  double size_ = 0;
  double baseline_ = 0;

  bool utf8_ = false;
  int row_ = 0;
  int column_ = 0;
  bool sheetOpen_ = false;
  bool moved_ = false;  // a line end since the last form feed
  int sheets_ = 0;
  std::string cut_;
  std::string pendingTitle_;
  std::string titles_;
  std::vector<RowCell> cells_;
  int baseShape_ = 0;
  int baseCells_ = 1;
  std::string cellMarks_;
  std::vector<Run> runs_;
};

void SystemPaper(double* width, double* height) {
  // A4 when the system names no known size.
  *width = 595.276;
  *height = 841.89;
  if (paperinit() != 0) return;
  char* name = systempapername();
  const struct paper* paper = paperinfo(name != nullptr ? name : "a4");
  if (paper == nullptr) paper = paperinfo("a4");
  if (paper != nullptr) {
    *width = paperpswidth(paper);
    *height = paperpsheight(paper);
  }
  free(name);
  paperdone();
}

TavPdfDocument* Open(TavPdfWrite write, void* closure, double width, double height,
                     const char* creator) {
  auto* document = new (std::nothrow) Document(write, closure, width, height);
  if (document == nullptr) return nullptr;
  if (!document->Open(creator)) {
    document->Discard();
    delete document;
    return nullptr;
  }
  return reinterpret_cast<TavPdfDocument*>(document);
}

Document* Of(TavPdfDocument* document) {
  return reinterpret_cast<Document*>(document);
}

// Every entry point keeps exceptions inside the module: memory running out is a failed
// document.
template <typename Call>
int Guard(Call call) {
  try {
    return call();
  } catch (...) {
    return kTavPdfFailed;
  }
}

const TavPdfApi kApi = {
    kTavPdfApiVersion,
    SystemPaper,
    Open,
    [](TavPdfDocument* d, const char* title, int columns, int rows, int utf8, const char* date) {
      return Guard([&] { return Of(d)->BeginListing(title, columns, rows, utf8 != 0, date); });
    },
    [](TavPdfDocument* d, const char* bytes, std::size_t size) {
      return Guard([&] { return Of(d)->Feed(std::string_view(bytes, size)); });
    },
    [](TavPdfDocument* d, const char* bytes, std::size_t size) {
      return Guard([&] { return Of(d)->FeedUtf8(std::string_view(bytes, size)); });
    },
    [](TavPdfDocument* d, const char* bytes, const unsigned char* classes, std::size_t size) {
      (void)classes;
      return Guard([&] { return Of(d)->Feed(std::string_view(bytes, size)); });
    },
    [](TavPdfDocument* d) { return Guard([&] { return Of(d)->EndListing(); }); },
    [](TavPdfDocument* d) {
      const int result = Guard([&] { return Of(d)->Finish(); });
      delete Of(d);
      return result;
    },
    [](TavPdfDocument* d) {
      Of(d)->Discard();
      delete Of(d);
    },
    [] { return Guard([] { return CheckFonts(); }); },
};

}  // namespace
}  // namespace tav

extern "C" __attribute__((visibility("default"))) const TavPdfApi* tav_lst_pdf_api(void) {
  return &tav::kApi;
}
