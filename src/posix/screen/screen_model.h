// The DOS text screen as the program sees it: 80 columns, a text window of rows 1 to 24,
// one cursor, deferred wrap and scrolling; or, on a larger terminal, the same at the
// terminal's size. Pure: text in, cells and cursor out. It also records what changed, so
// that a renderer can bring a real terminal up to date cheaply.
//
// A cell holds a byte of a single-byte text (shown as its code page 437 glyph) or a
// character of a UTF-8 text: a wide character takes two cells, the marks that follow a
// character are kept with its cell. Each cell also holds the class of highlighted text it
// shows (plain for everything but a highlighted listing's text), which the renderer draws
// as the terminal can.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "text/highlight.h"

namespace tav {

struct ScreenSize {
  int columns = 80;
  int rows = 24;
  bool operator==(const ScreenSize&) const = default;
};

class ScreenModel {
 public:
  // The DOS screen: the model is never smaller.
  static constexpr int kColumns = 80;
  static constexpr int kRows = 24;
  // A terminal larger than this keeps the rest of its cells to itself: a model of every
  // cell of a huge one would cost more memory than a listing is worth.
  static constexpr int kMostColumns = 1000;
  static constexpr int kMostRows = 500;
  // `size` brought within the sizes a model takes.
  static ScreenSize Fit(ScreenSize size);

  // A blank 80x24 screen with the cursor at `start` (clamped into the window).
  explicit ScreenModel(CursorPosition start = {kRows, 1});
  // A blank screen of `size` (fitted) with the cursor at `start` (clamped).
  ScreenModel(ScreenSize size, CursorPosition start);

  ScreenSize Size() const { return {columns_, rows_}; }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  // The size the screen takes at its next clear (form feed), fitted; until then it keeps
  // its own.
  void ResizeAtClear(ScreenSize size) { nextSize_ = Fit(size); }

  // The cell values: a byte below 256 is a single-byte cell; kCharacter + a code point is
  // a character of a UTF-8 text one cell wide, kWide + a code point the left cell of a
  // wide one and kWideRight its right cell. An invalid byte of a UTF-8 text, and a
  // character that cannot be shown, is U+FFFD.
  static constexpr std::uint32_t kCharacter = 0x01000000;
  static constexpr std::uint32_t kWide = 0x02000000;
  static constexpr std::uint32_t kWideRight = 0x04000000;
  static constexpr std::uint32_t kCodeMask = 0x001FFFFF;
  static constexpr int kMostMarks = 2;             // further marks on one cell are not kept
  using Marks = std::array<char32_t, kMostMarks>;  // 0 where there is none

  // The cell of the character of a UTF-8 text at `text[at]`, a byte of 128 or more:
  // its value (see kCharacter), or for a mark (width 0) its code point, and its bytes.
  struct TextCell {
    std::uint32_t value;
    int width;
    std::size_t length;
  };
  static TextCell CharacterCell(std::string_view text, std::size_t at);

  // Writes bytes at the cursor: glyphs, and the control bytes of the DOS screen driver
  // (7 bell, 9 tab, 10 and 13 line end, 11 home, 12 clear, 28 to 31 cursor moves).
  void Put(std::string_view bytes);
  void Put(unsigned char byte);
  // Writes a UTF-8 text at the cursor: its ASCII bytes as Put does, every other character
  // as itself. A sequence cut by the end of `text` waits for the next PutUtf8.
  void PutUtf8(std::string_view text);
  // The prompt's Backspace: the cell left of the cursor (the last of the row above when
  // the cursor is in column 1) becomes a blank and the cursor moves onto it.
  void EraseLeft();
  // Puts the cursor at `position`, clamped into the window; cancels a pending wrap.
  void MoveCursor(CursorPosition position);
  void SetCursorVisible(bool visible);
  // The class the characters written from now on show (plain until told); the blanks a
  // clear, a scroll or an erase leaves are plain.
  void SetClass(Highlight c) { class_ = c; }

  // 1-based row and column: the byte of a single-byte cell.
  unsigned char Cell(int row, int column) const {
    return static_cast<unsigned char>(CellValue(row, column));
  }
  // The whole value of a cell (see kCharacter) and the marks drawn over it.
  std::uint32_t CellValue(int row, int column) const { return cells_[At(row, column)]; }
  const Marks& CellMarks(int row, int column) const { return marks_[At(row, column)]; }
  Highlight CellClass(int row, int column) const { return classes_[At(row, column)]; }
  // After the last character of a row the cursor stays in the last column with a wrap
  // pending: the next glyph goes to column 1 of the next row.
  CursorPosition Cursor() const { return {row_, column_}; }
  bool WrapPending() const { return wrapPending_; }
  bool CursorVisible() const { return cursorVisible_; }

  // What changed since the last ForgetChanges, in the order a renderer applies it: a
  // clear, then scrolls of the window by one row each, then changed cells per row
  // (0-based columns first..last, first > last when the row is unchanged).
  struct RowChange {
    int first = kMostColumns;
    int last = -1;
  };
  bool Cleared() const { return cleared_; }
  int Scrolls() const { return scrolls_; }  // at most Rows(): more look the same
  int Bells() const { return bells_; }
  const RowChange& Changed(int row) const { return changes_[static_cast<std::size_t>(row - 1)]; }
  bool AnyChange() const { return anyChange_; }
  void ForgetChanges();
  // Every cell counts as changed (the terminal lost its picture).
  void MarkAllChanged();

 private:
  void Glyph(unsigned char byte) { Store(byte, 1); }
  // Puts a cell value one or two cells wide at the cursor, wrapping first when it does
  // not fit in the row.
  void Store(std::uint32_t value, int width);
  void AddMark(char32_t mark);
  // Blanks the other half of a wide character that the cell at `column` is part of.
  void BreakWide(int column);
  void NextRow();  // column 1 of the next row, scrolling on the last
  void ScrollUp();
  void Clear();
  void Mark(int column);
  // The index of a 1-based cell: the rows are a ring, so that a scroll moves no cells.
  std::size_t At(int row, int column) const {
    int index = top_ + row - 1;
    if (index >= rows_) index -= rows_;
    return static_cast<std::size_t>(index) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column - 1);
  }

  int columns_ = kColumns;
  int rows_ = kRows;
  ScreenSize nextSize_{kColumns, kRows};
  int top_ = 0;  // where row 1 is in the ring
  std::vector<std::uint32_t> cells_;
  std::vector<Marks> marks_;
  std::vector<Highlight> classes_;
  Highlight class_ = Highlight::kPlain;
  char pending_[4] = {};  // the start of a sequence cut by the end of the last PutUtf8
  std::size_t pendingSize_ = 0;
  std::vector<RowChange> changes_;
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
