#include "posix/pdf/pdf_row.h"

#include <algorithm>

#include "text/utf8_text.h"

namespace tav::pdf {
namespace {

// Combining marks shaped with their character, at most: a longer run is kept in the text
// but not drawn, so that the shapes' cache stays small.
constexpr std::size_t kMostMarkBytes = 16;

}  // namespace

void Row::Place(int column, int shape, int width, Face face, bool underline, const Shapes& shapes) {
  cells_.push_back(Cell{column, shape});
  text_.append(static_cast<std::size_t>(std::max(0, column - end_)), ' ');
  cellText_ = text_.size();
  text_ += shapes[shape].text;
  end_ = std::max(end_, column + width);
  baseCells_ = width;
  baseFace_ = face;
  if (underline) {
    if (!underlines_.empty() && underlines_.back().second == column) {
      underlines_.back().second = column + width;
    } else {
      underlines_.emplace_back(column, column + width);
    }
  }
}

bool Row::AddMark(char32_t code, int column, Shapes& shapes) {
  if (cells_.empty() || cells_.back().column + baseCells_ != column) return false;
  const std::size_t marks = text_.size() - cellText_ - shapes[cells_.back().shape].text.size();
  AppendUtf8(code, text_);
  if (marks < kMostMarkBytes) {
    cells_.back().shape = shapes.OfCluster(text_.substr(cellText_), baseCells_, baseFace_);
  }
  return true;
}

void Row::Draw(const Grid& grid, const Fonts& fonts, const Shapes& shapes, int row) {
  if (cells_.empty()) return;
  const double y = grid.RowTop(row) + fonts.baseline();
  if (runs_.size() < fonts.count()) runs_.resize(fonts.count());
  // The text layer's run stands on the row from column 0 to its end: a reader then takes the
  // row's text, leading blanks and all, as one word spread over exactly those columns.
  std::vector<cairo_glyph_t>& text = runs_[0].glyphs;
  const std::size_t first = text.size();
  text.push_back(cairo_glyph_t{fonts.blank(), grid.CellLeft(0), y});
  for (const Cell& cell : cells_) {
    const double x = grid.CellLeft(cell.column);
    for (const Placed& placed : shapes[cell.shape].glyphs) {
      runs_[placed.font].glyphs.push_back(
          cairo_glyph_t{placed.glyph, x + placed.dx, y + placed.dy});
    }
  }
  // One glyph alone would have its font map it to the whole text, and blanks in one place
  // draw nothing at all: a second blank, at the row's last cell.
  if (text.size() - first < 2) {
    text.push_back(cairo_glyph_t{
        fonts.blank(), end_ > 1 ? grid.CellLeft(end_ - 1) : grid.CellLeft(0) + grid.cell() / 2, y});
  }
  clusters_.push_back(
      cairo_text_cluster_t{static_cast<int>(text_.size()), static_cast<int>(text.size() - first)});
  texts_ += text_;
  for (const auto& [from, end] : underlines_) {
    lines_.push_back(Line{grid.CellLeft(from), y + fonts.underlineTop(),
                          grid.CellLeft(end) - grid.CellLeft(from)});
  }
  lineThickness_ = fonts.underlineThickness();
  underlines_.clear();
  cells_.clear();
  text_.clear();
  end_ = 0;
}

void Row::Flush(cairo_t* cr, const Fonts& fonts) {
  for (std::size_t font = 0; font < runs_.size() && font < fonts.count(); ++font) {
    std::vector<cairo_glyph_t>& glyphs = runs_[font].glyphs;
    if (glyphs.empty()) continue;
    cairo_set_scaled_font(cr, fonts.Scaled(static_cast<int>(font)));
    if (font == 0) {
      cairo_show_text_glyphs(cr, texts_.data(), static_cast<int>(texts_.size()), glyphs.data(),
                             static_cast<int>(glyphs.size()), clusters_.data(),
                             static_cast<int>(clusters_.size()), cairo_text_cluster_flags_t(0));
    } else {
      // The other fonts' runs carry no text: the rows' is all in the first.
      const cairo_text_cluster_t none{0, static_cast<int>(glyphs.size())};
      cairo_show_text_glyphs(cr, "", 0, glyphs.data(), static_cast<int>(glyphs.size()), &none, 1,
                             cairo_text_cluster_flags_t(0));
    }
  }
  for (Run& run : runs_) run.glyphs.clear();
  texts_.clear();
  clusters_.clear();
  if (!lines_.empty()) {
    for (const Line& line : lines_) cairo_rectangle(cr, line.x, line.y, line.width, lineThickness_);
    cairo_fill(cr);
    lines_.clear();
  }
}

}  // namespace tav::pdf
