/*
 * Keeps the row being written in row_ and what the terminal shows of it in shown_, and sends the
 * difference. Put and PutCharacter mostly change row_ alone; Render sends it and makes the two
 * equal again. EndRow renders before it drops both, so a row is complete on the terminal before
 * the next one starts.
 */
#include "posix/screen/plain_renderer.h"

#include <algorithm>
#include <utility>

#include "posix/screen/cell_text.h"
#include "posix/screen/screen_model.h"

namespace tav {

PlainRenderer::PlainRenderer(bool utf8, int columns)
    : utf8_(utf8), glyphs_(GlyphTable(utf8)), columns_(columns), nextColumns_(columns) {}

void PlainRenderer::Set(std::uint32_t value) {
  std::size_t at = static_cast<std::size_t>(column_);
  // The cursor may stand past the row's end after a move; the gap is filled with default cells,
  // which are blanks.
  if (row_.size() <= at) row_.resize(at + 1);
  row_[at] = Cell{value, {}};
  ++column_;
}

void PlainRenderer::PutCharacter(std::uint32_t value, int width, std::string& out) {
  if (width == 0) {
    std::size_t at = static_cast<std::size_t>(column_);
    if (at == 0 || at > row_.size()) return;
    --at;
    if (row_[at].value == ScreenModel::kWideRight && at > 0) --at;
    for (char32_t& slot : row_[at].marks) {
      if (slot == 0) {
        slot = value;
        return;
      }
    }
    return;
  }
  // A wide character never straddles the row end.
  if (column_ >= columns_ - (width - 1)) EndRow(out);
  Set(value);
  if (width == 2) Set(ScreenModel::kWideRight);
}

void PlainRenderer::Put(unsigned char byte, std::string& out) {
  switch (byte) {
    case 7:
      return;  // the model counts the bells
    case 9:
      // Runs at least once, so a tab from column 8 goes on to 16; it stops at the row end instead
      // of wrapping.
      do {
        if (column_ >= columns_) EndRow(out);
        Set(' ');
      } while (column_ < columns_ && column_ % 8 != 0);
      return;
    case 10:
    case 13:
      EndRow(out);
      return;
    case 12:
      EndRow(out);
      columns_ = nextColumns_;
      return;
    case 11:
    case 30:
    case 31:
      return;  // a plain terminal cannot go back up
    case 28:
      if (column_ < columns_) ++column_;
      return;
    case 29:
      if (column_ > 0) --column_;
      return;
    default:
      if (column_ >= columns_) EndRow(out);
      Set(byte);
  }
}

void PlainRenderer::EraseLeft(std::string& out) {
  if (column_ == 0) return;
  // The terminal must show the whole row first: the backspaces below count from the end of what
  // was sent.
  Render(out);
  --column_;
  if (static_cast<std::size_t>(column_) + 1 == row_.size()) {
    row_.pop_back();
    out += "\b \b";
    shown_ = row_;
  } else if (static_cast<std::size_t>(column_) < row_.size()) {
    // Within the row the cell just turns blank; the next Render sees the difference and sends the
    // row again.
    row_[column_] = Cell{};
  }
}

void PlainRenderer::Render(std::string& out) {
  if (row_ == shown_) return;
  std::size_t from = 0;
  // When the shown cells still begin the row, the new tail is enough: "ab" to "abc" sends "c". A
  // change from "10" to "11" sends a carriage return and "11".
  if (shown_.size() <= row_.size() && std::equal(shown_.begin(), shown_.end(), row_.begin())) {
    from = shown_.size();
  } else {
    out += '\r';
  }
  for (std::size_t i = from; i < row_.size(); ++i) {
    AppendCell(row_[i].value, row_[i].marks, utf8_, glyphs_, out);
  }
  shown_ = row_;
}

void PlainRenderer::EndRow(std::string& out) {
  Render(out);
  out += "\r\n";
  row_.clear();
  shown_.clear();
  column_ = 0;
}

void PlainRenderer::PutRow(const Row& row, std::string& out) {
  for (const Cell& cell : row) AppendCell(cell.value, cell.marks, utf8_, glyphs_, out);
  out += "\r\n";
}

PlainRenderer::Row RowCells(const ScreenModel& model, int row) {
  PlainRenderer::Row cells;
  for (int c = 1; c <= model.Columns(); ++c) {
    cells.push_back({model.CellValue(row, c), model.CellMarks(row, c)});
  }
  // The comparison includes the marks, so a blank that carries a mark is kept.
  while (!cells.empty() &&
         (cells.back() == PlainRenderer::Cell{} || cells.back() == PlainRenderer::Cell{0, {}})) {
    cells.pop_back();
  }
  return cells;
}

void PlainRenderer::Continue(Row row, int column, bool shown) {
  row_ = std::move(row);
  // With `shown`, a later Render may append without moving, so the terminal's cursor must stand at
  // the end of the row.
  shown_ = shown ? row_ : Row();
  column_ = column;
}

void PlainRenderer::Suspend(std::string& out) {
  Render(out);
  if (!row_.empty() || column_ > 0) out += "\r\n";
  // row_ stays, so the next Render finds nothing shown and sends it whole on the new line.
  shown_.clear();
}

}  // namespace tav
