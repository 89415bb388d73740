// The row being drawn: the cells collected between line ends, then drawn one run of glyphs
// per font, each cell's text with its glyphs (the text layer), so that a row costs a call
// per font.
#pragma once

#include <cairo.h>

#include <string>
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
  // The cell at `column`, `width` cells wide, shows `shape`.
  void Place(int column, int shape, int width);
  // A combining mark: drawn with the character before it, when that one ends at `column`.
  void AddMark(char32_t code, int column, Shapes& shapes);
  // Draws the cells as row `row` of the grid and empties the row.
  void Draw(cairo_t* cr, const Grid& grid, const Fonts& fonts, const Shapes& shapes, int row);

 private:
  struct Cell {
    int column;
    int shape;
  };
  struct Run {
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
    std::string text;
  };

  std::vector<Cell> cells_;
  int end_ = 0;
  int baseShape_ = 0;
  int baseCells_ = 1;
  std::string cellMarks_;
  std::vector<Run> runs_;
};

}  // namespace tav::pdf
