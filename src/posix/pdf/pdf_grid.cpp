#include "posix/pdf/pdf_grid.h"

#include <paper.h>
#include <stdlib.h>

#include <algorithm>

namespace tav::pdf {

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

bool Grid::Fit(int columns, int rows) {
  if (columns == columns_ && rows == rows_) return false;
  columns_ = columns;
  rows_ = rows;
  cell_ = std::min(kWidestCell, (width_ - kLeft - kRight) / columns_);
  rowHeight_ = std::min(kTallestRow, (height_ - kTop - kBottom) / rows_);
  return true;
}

}  // namespace tav::pdf
