// The grid's geometry: where a listing's cells lie on a sheet. One grid of columns by rows
// fills the printable area, never at more than the designed printer's pitch.
#pragma once

namespace tav::pdf {

// Where the grid lies on the sheet: column 0 a quarter inch from the left edge, row 0 half
// an inch from the top, a quarter inch kept free at the right and half an inch at the
// bottom (what printers can print, and where a text job puts its text).
inline constexpr double kLeft = 18;
inline constexpr double kRight = 18;
inline constexpr double kTop = 36;
inline constexpr double kBottom = 36;
// The designed printer's pitch: the type is never larger than 10 characters and 6 rows
// to the inch, smaller when the grid needs it.
inline constexpr double kWidestCell = 72.0 / 10;
inline constexpr double kTallestRow = 72.0 / 6;

// The system's paper size in points (libpaper: PAPERSIZE, then the papersize file; A4 when
// neither names a known size).
void SystemPaper(double* width, double* height);

class Grid {
 public:
  Grid(double width, double height) : width_(width), height_(height) {}

  // Lays `columns` by `rows` cells over the printable area. False when the grid is already
  // that one.
  bool Fit(int columns, int rows);

  double width() const { return width_; }
  double height() const { return height_; }
  int rows() const { return rows_; }
  double cell() const { return cell_; }
  double rowHeight() const { return rowHeight_; }
  double CellLeft(int column) const { return kLeft + column * cell_; }
  double RowTop(int row) const { return kTop + row * rowHeight_; }
  // Whether a character `width` cells wide at `column` ends inside the printable area.
  bool Holds(int column, int width) const {
    return kLeft + (column + width) * cell_ <= width_ - kRight + 0.01;
  }

 private:
  double width_;
  double height_;
  int columns_ = 0;
  int rows_ = 0;
  double cell_ = 0;
  double rowHeight_ = 0;
};

}  // namespace tav::pdf
