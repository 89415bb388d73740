/*
 * Turns paper names and sheet sizes into the measures a listing is drawn by. Paper sizes come from
 * libpaper, with A4 standing in for the system's own. A Grid cuts the printable area into equal
 * parts, one to a listing page. Fit works out cell, row height and wide-row scale once for all
 * parts, and UseSlot then moves only the area, so the type stays the same from page to page.
 */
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

bool PaperSize(const char* name, double* width, double* height) {
  if (paperinit() != 0) return false;
  const struct paper* paper = paperinfo(name);
  if (paper != nullptr) {
    *width = paperpswidth(paper);
    *height = paperpsheight(paper);
  }
  // The sizes are copied out before paperdone; an unknown name leaves the caller's values
  // untouched.
  paperdone();
  return paper != nullptr;
}

Grid::Grid(double width, double height, int pagesPerSheet)
    : width_(width),
      height_(height),
      columnsOfPages_(pagesPerSheet >= 2 ? 2 : 1),
      rowsOfPages_(pagesPerSheet >= 4 ? 2 : 1) {
  area_ = Slot(0);
}

Box Grid::Slot(int slot) const {
  const Box printable{kLeft, kTop, width_ - kLeft - kRight, height_ - kTop - kBottom};
  if (slots() == 1) return printable;
  // Two pages on a 792 by 612 sheet: (756 - 9) / 2 = 373.5 wide each, so slot 1's grid starts at
  // 18 + 382.5 + 4.5 = 405.
  const double width = (printable.width - (columnsOfPages_ - 1) * kPageGap) / columnsOfPages_;
  const double height = (printable.height - (rowsOfPages_ - 1) * kPageGap) / rowsOfPages_;
  const int column = slot % columnsOfPages_;
  const int row = slot / columnsOfPages_;
  return Box{printable.left + column * (width + kPageGap) + kFramePadding,
             printable.top + row * (height + kPageGap) + kFramePadding, width - 2 * kFramePadding,
             height - 2 * kFramePadding};
}

void Grid::UseSlot(int slot) {
  area_ = Slot(slot);
}

Box Grid::Frame() const {
  return Box{area_.left - kFramePadding, area_.top - kFramePadding, area_.width + 2 * kFramePadding,
             area_.height + 2 * kFramePadding};
}

bool Grid::Fit(int lineWidth, int widestRow, int rows) {
  if (lineWidth == lineWidth_ && widestRow == widestRow_ && rows == rows_) return false;
  lineWidth_ = lineWidth;
  widestRow_ = widestRow;
  rows_ = rows;
  // Every part of a sheet is the same size: the first one's stands for all.
  const Box area = Slot(0);
  cell_ = std::min(kWidestCell, area.width / lineWidth_);
  rowHeight_ = std::min(kTallestRow, area.height / rows_);
  // With 576 points of width, 80 columns get 7.2 each; a 100-column row would take 720, so its
  // scale is 0.8.
  wideScale_ = std::min(1.0, area.width / (std::max(lineWidth_, widestRow_) * cell_));
  return true;
}

}  // namespace tav::pdf
