#include "posix/pdf/pdf_row.h"

#include <algorithm>

#include "text/utf8_text.h"

namespace tav::pdf {

void Row::Place(int column, int shape, int width) {
  cells_.push_back(Cell{column, shape});
  end_ = std::max(end_, column + width);
  baseShape_ = shape;
  baseCells_ = width;
  cellMarks_.clear();
}

void Row::AddMark(char32_t code, int column, Shapes& shapes) {
  if (!cells_.empty() && cells_.back().column + baseCells_ == column && cellMarks_.size() < 16) {
    AppendUtf8(code, cellMarks_);
    Cell& last = cells_.back();
    std::string text = shapes[baseShape_].text + cellMarks_;
    last.shape = shapes.OfCluster(text, baseCells_);
  }
}

void Row::Draw(cairo_t* cr, const Grid& grid, const Fonts& fonts, const Shapes& shapes, int row) {
  if (cells_.empty()) return;
  const double y = grid.RowTop(row) + fonts.baseline();
  if (runs_.size() < fonts.count()) runs_.resize(fonts.count());
  for (const Cell& cell : cells_) {
    const Shape& shape = shapes[cell.shape];
    const double x = grid.CellLeft(cell.column);
    bool textGiven = false;
    for (std::size_t i = 0; i < shape.glyphs.size();) {
      const int font = shape.glyphs[i].font;
      if (runs_.size() <= static_cast<std::size_t>(font)) runs_.resize(fonts.count());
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
  end_ = 0;
  for (std::size_t font = 0; font < runs_.size(); ++font) {
    Run& run = runs_[font];
    if (run.glyphs.empty()) continue;
    cairo_set_scaled_font(cr, fonts.Scaled(static_cast<int>(font)));
    cairo_show_text_glyphs(cr, run.text.data(), static_cast<int>(run.text.size()),
                           run.glyphs.data(), static_cast<int>(run.glyphs.size()),
                           run.clusters.data(), static_cast<int>(run.clusters.size()),
                           cairo_text_cluster_flags_t(0));
    run.glyphs.clear();
    run.clusters.clear();
    run.text.clear();
  }
}

}  // namespace tav::pdf
