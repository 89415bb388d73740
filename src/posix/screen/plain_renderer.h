// Drawing the screen's text line by line, for terminals that cannot hold the DOS screen.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "posix/screen/screen_model.h"

namespace tav {

// For terminals that cannot be drawn on (TERM=dumb, too small, missing capabilities):
// the text goes out as lines. The row being written is kept, so that a rewrite of it (the
// progress display) is sent as a carriage return and the row again.
class PlainRenderer {
 public:
  // One cell of the row: a cell value of the screen model and its marks.
  struct Cell {
    std::uint32_t value = ' ';
    ScreenModel::Marks marks{};
    bool operator==(const Cell&) const = default;
  };
  using Row = std::vector<Cell>;

  // Rows of `columns` cells, as the screen model's.
  PlainRenderer(bool utf8, int columns);
  // The row length the next clear (form feed) gives the rows, as the model's.
  void ResizeAtClear(int columns) { nextColumns_ = columns; }
  void Put(unsigned char byte, std::string& out);
  // A character of a UTF-8 text: a cell value of the screen model one or two cells
  // wide, or (width 0) a mark on the character before it.
  void PutCharacter(std::uint32_t value, int width, std::string& out);
  void EraseLeft(std::string& out);
  void MoveToColumn(int column) { column_ = column - 1; }
  // Sends the row's changes.
  void Render(std::string& out);
  // Goes on with `row` as the row being written and the cursor at `column` (0-based);
  // `shown` when the terminal shows the row already.
  void Continue(Row row, int column, bool shown);
  // Sends `row` as a line of its own.
  void PutRow(const Row& row, std::string& out);
  // Before a stop: the row sent and ended; after it the row is sent again.
  void Suspend(std::string& out);

 private:
  void EndRow(std::string& out);
  void Set(std::uint32_t value);

  bool utf8_;
  std::array<std::string, 256> glyphs_;
  Row row_;         // the row being written
  Row shown_;       // how much of it the terminal shows
  int column_ = 0;  // 0-based; columns_ when a wrap is pending
  int columns_;
  int nextColumns_;
};

// The cells of a row of the model, trailing blanks (and NULs) left out.
PlainRenderer::Row RowCells(const ScreenModel& model, int row);

}  // namespace tav
