// The grid's geometry: where a listing page's cells lie on a sheet. A page's grid of
// columns by rows fills its part of the sheet (the whole printable area, or a half or a
// quarter of it), never at more than the designed printer's pitch; a row wider than the
// grid holds is drawn in smaller type of its own.
#pragma once

namespace tav::pdf {

// Where the printable area lies on the sheet: column 0 a quarter inch from the left edge,
// row 0 half an inch from the top, a quarter inch kept free at the right and half an inch
// at the bottom (what printers can print, and where a text job puts its text).
inline constexpr double kLeft = 18;
inline constexpr double kRight = 18;
inline constexpr double kTop = 36;
inline constexpr double kBottom = 36;
// The designed printer's pitch: the type is never larger than 10 characters and 6 rows
// to the inch, smaller when the grid needs it.
inline constexpr double kWidestCell = 72.0 / 10;
inline constexpr double kTallestRow = 72.0 / 6;
// Several pages to a sheet: between two pages' frames an eighth of an inch, and within a
// frame a sixteenth of an inch around the grid; the frame's line is half a point.
inline constexpr double kPageGap = 9;
inline constexpr double kFramePadding = 4.5;
inline constexpr double kFrameLine = 0.5;

// The system's paper size in points (libpaper: PAPERSIZE, then the papersize file; A4 when
// neither names a known size).
void SystemPaper(double* width, double* height);
// The size of the paper `name` names (in any case), portrait; false when libpaper knows
// no such paper.
bool PaperSize(const char* name, double* width, double* height);

// A rectangle on the sheet, in points from its top left corner.
struct Box {
  double left;
  double top;
  double width;
  double height;
};

class Grid {
 public:
  // Sheets of `width` x `height` points as the reader holds them, `pagesPerSheet` (1, 2
  // side by side, or 4 two by two) listing pages on each.
  Grid(double width, double height, int pagesPerSheet);

  // Lays grids of `lineWidth` columns by `rows` over each page's part of the sheet; rows up
  // to `widestRow` columns still fit in smaller type. False when the grid is already that.
  bool Fit(int lineWidth, int widestRow, int rows);
  // Puts the grid on the part of the sheet of page `slot` (reading order, from 0).
  void UseSlot(int slot);

  double width() const { return width_; }
  double height() const { return height_; }
  int slots() const { return columnsOfPages_ * rowsOfPages_; }
  int rows() const { return rows_; }
  double cell() const { return cell_; }
  double rowHeight() const { return rowHeight_; }
  // The frame of the current page, when the sheet holds several.
  Box Frame() const;
  double CellLeft(int column) const { return area_.left + column * cell_; }
  double RowTop(int row) const { return area_.top + row * rowHeight_; }
  // Whether a row of `end` columns is too wide for the grid's type: it is drawn at
  // WideScale() of it, about the left end of the row's middle line.
  bool Wide(int end) const { return end * cell_ > area_.width + kSlack; }
  double WideScale() const { return wideScale_; }
  // Whether a character `width` cells wide at `column` ends on the page, in the type of its
  // row (past it, nothing is drawn: a line printer loses it too).
  bool Holds(int column, int width) const {
    return (column + width) * cell_ * wideScale_ <= area_.width + kSlack;
  }

 private:
  static constexpr double kSlack = 0.01;
  Box Slot(int slot) const;

  double width_;
  double height_;
  int columnsOfPages_;
  int rowsOfPages_;
  Box area_{};  // the current page's grid
  int lineWidth_ = 0;
  int widestRow_ = 0;
  int rows_ = 0;
  double cell_ = 0;
  double rowHeight_ = 0;
  double wideScale_ = 1;
};

}  // namespace tav::pdf
