// The DOS text screen as the program sees it: 80 columns, a text window of rows 1 to 24,
// one cursor, deferred wrap and scrolling. Pure: bytes in, cells and cursor out. It also
// records what changed, so that a renderer can bring a real terminal up to date cheaply.
#pragma once

#include <array>
#include <string_view>

#include "platform/console.h"

namespace tav {

class ScreenModel {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 24;

  // A blank screen with the cursor at `start` (clamped into the window).
  explicit ScreenModel(CursorPosition start = {kRows, 1});

  // Writes bytes at the cursor: glyphs, and the control bytes of the DOS screen driver
  // (7 bell, 9 tab, 10 and 13 line end, 11 home, 12 clear, 28 to 31 cursor moves).
  void Put(std::string_view bytes);
  void Put(unsigned char byte);
  // The prompt's Backspace: the cell left of the cursor (the last of the row above when
  // the cursor is in column 1) becomes a blank and the cursor moves onto it.
  void EraseLeft();
  // Puts the cursor at `position`, clamped into the window; cancels a pending wrap.
  void MoveCursor(CursorPosition position);
  void SetCursorVisible(bool visible);

  // 1-based row and column.
  unsigned char Cell(int row, int column) const { return cells_[row - 1][column - 1]; }
  // After the 80th character of a row the cursor stays in column 80 with a wrap pending:
  // the next glyph goes to column 1 of the next row.
  CursorPosition Cursor() const { return {row_, column_}; }
  bool WrapPending() const { return wrapPending_; }
  bool CursorVisible() const { return cursorVisible_; }

  // What changed since the last ForgetChanges, in the order a renderer applies it: a
  // clear, then scrolls of the window by one row each, then changed cells per row
  // (0-based columns first..last, first > last when the row is unchanged).
  struct RowChange {
    int first = kColumns;
    int last = -1;
  };
  bool Cleared() const { return cleared_; }
  int Scrolls() const { return scrolls_; }  // at most kRows: more look the same
  int Bells() const { return bells_; }
  const RowChange& Changed(int row) const { return changes_[row - 1]; }
  bool AnyChange() const { return anyChange_; }
  void ForgetChanges();
  // Every cell counts as changed (the terminal lost its picture).
  void MarkAllChanged();

 private:
  void Glyph(unsigned char byte);
  void NextRow();  // column 1 of the next row, scrolling on row 24
  void ScrollUp();
  void Mark(int column);

  std::array<std::array<unsigned char, kColumns>, kRows> cells_;
  std::array<RowChange, kRows> changes_{};
  int row_ = kRows;
  int column_ = 1;
  bool wrapPending_ = false;
  bool cursorVisible_ = true;
  bool cleared_ = false;
  int scrolls_ = 0;
  int bells_ = 0;
  bool anyChange_ = false;
};

}  // namespace tav
