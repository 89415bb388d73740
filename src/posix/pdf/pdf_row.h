// The row being drawn: the cells collected between line ends, then laid out one run of
// glyphs per font at their cells, with the row's text layer: the row's whole text, every
// blank a space, as one cluster of the regular face's run, so that copying the row or
// reading it with a PDF reader gives it back exactly. The runs of the rows of a page are
// kept and drawn together, a call per font and one fill for the underlines: cairo's cost
// of a call (its recording, replayed twice, a font switch and a marked span in the PDF)
// then comes once a page, not once a row and font.
#pragma once

#include <cairo.h>

#include <string>
#include <utility>
#include <vector>

#include "posix/pdf/pdf_fonts.h"
#include "posix/pdf/pdf_grid.h"
#include "posix/pdf/pdf_shapes.h"

namespace tav::pdf {

class Row {
 public:
  bool empty() const { return cells_.empty(); }
  // The column after the row's last cell.
  int End() const { return end_; }
  // The cell at `column`, `width` cells wide, shows `shape` in `face`; `underline`: with a
  // line under it.
  void Place(int column, int shape, int width, Face face, bool underline, const Shapes& shapes);
  // A combining mark: drawn with the character before it, when that one ends at `column`.
  // False when no cell ends there.
  bool AddMark(char32_t code, int column, Shapes& shapes);
  // Lays the cells out as row `row` of the grid, to be drawn by the next Flush, and empties
  // the row.
  void Draw(const Grid& grid, const Fonts& fonts, const Shapes& shapes, int row);
  // Draws the rows laid out since the last call, in the fonts they were laid out in.
  void Flush(cairo_t* cr, const Fonts& fonts);

 private:
  struct Cell {
    int column;
    int shape;
  };
  struct Run {
    std::vector<cairo_glyph_t> glyphs;
  };
  struct Line {
    double x, y, width;
  };

  std::vector<Cell> cells_;
  int end_ = 0;
  std::string text_;          // the row's text up to its last cell, blanks as spaces
  std::size_t cellText_ = 0;  // where the last cell's text begins in it
  int baseCells_ = 1;
  Face baseFace_ = kRegular;
  std::vector<std::pair<int, int>> underlines_;  // runs of underlined columns: [first, end)
  // The rows laid out and not yet drawn: each font's glyphs, the regular face's cluster of
  // each row over the rows' texts, and the underlines.
  std::vector<Run> runs_;
  std::string texts_;
  std::vector<cairo_text_cluster_t> clusters_;
  std::vector<Line> lines_;
  double lineThickness_ = 0;
};

}  // namespace tav::pdf
