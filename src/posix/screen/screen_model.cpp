#include "posix/screen/screen_model.h"

#include <algorithm>

namespace tav {
namespace {

constexpr int kTabStop = 8;

}  // namespace

ScreenModel::ScreenModel(CursorPosition start) {
  for (auto& row : cells_) row.fill(' ');
  MoveCursor(start);
}

void ScreenModel::Put(std::string_view bytes) {
  for (char c : bytes) Put(static_cast<unsigned char>(c));
}

void ScreenModel::Put(unsigned char byte) {
  switch (byte) {
    case 7:
      ++bells_;
      anyChange_ = true;
      return;
    case 9:
      // Blanks up to the next tab stop; one blank at least, even from a stop.
      do {
        Glyph(' ');
      } while (!wrapPending_ && (column_ - 1) % kTabStop != 0);
      return;
    case 10:
    case 13:
      NextRow();
      return;
    case 11:
      MoveCursor({1, 1});
      return;
    case 12:
      for (auto& row : cells_) row.fill(' ');
      changes_.fill(RowChange{});
      cleared_ = true;
      scrolls_ = 0;
      anyChange_ = true;
      MoveCursor({1, 1});
      return;
    case 28:
      // Right: past column 80 it continues on the next row, as a wrap does.
      if (wrapPending_ || column_ == kColumns) {
        NextRow();
      } else {
        ++column_;
      }
      anyChange_ = true;
      return;
    case 29:
      // Left: from column 1 to the end of the row above.
      if (wrapPending_) {
        wrapPending_ = false;
        --column_;
      } else if (column_ > 1) {
        --column_;
      } else if (row_ > 1) {
        --row_;
        column_ = kColumns;
      }
      anyChange_ = true;
      return;
    case 30:
      MoveCursor({row_ - 1, column_});
      return;
    case 31:
      MoveCursor({row_ + 1, column_});
      return;
    default:
      Glyph(byte);
  }
}

void ScreenModel::Glyph(unsigned char byte) {
  if (wrapPending_) NextRow();
  cells_[row_ - 1][column_ - 1] = byte;
  Mark(column_);
  if (column_ == kColumns) {
    wrapPending_ = true;
  } else {
    ++column_;
  }
}

void ScreenModel::NextRow() {
  wrapPending_ = false;
  column_ = 1;
  if (row_ == kRows) {
    ScrollUp();
  } else {
    ++row_;
  }
  anyChange_ = true;
}

void ScreenModel::ScrollUp() {
  std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  cells_.back().fill(' ');
  std::move(changes_.begin() + 1, changes_.end(), changes_.begin());
  changes_.back() = RowChange{};
  scrolls_ = std::min(scrolls_ + 1, kRows);
}

void ScreenModel::EraseLeft() {
  if (wrapPending_) {
    wrapPending_ = false;
  } else if (column_ > 1) {
    --column_;
  } else if (row_ > 1) {
    --row_;
    column_ = kColumns;
  } else {
    return;
  }
  cells_[row_ - 1][column_ - 1] = ' ';
  Mark(column_);
}

void ScreenModel::MoveCursor(CursorPosition position) {
  row_ = std::clamp(position.row, 1, kRows);
  column_ = std::clamp(position.column, 1, kColumns);
  wrapPending_ = false;
  anyChange_ = true;
}

void ScreenModel::SetCursorVisible(bool visible) {
  if (visible != cursorVisible_) anyChange_ = true;
  cursorVisible_ = visible;
}

void ScreenModel::Mark(int column) {
  RowChange& change = changes_[row_ - 1];
  change.first = std::min(change.first, column - 1);
  change.last = std::max(change.last, column - 1);
  anyChange_ = true;
}

void ScreenModel::MarkAllChanged() {
  changes_.fill(RowChange{0, kColumns - 1});
  anyChange_ = true;
}

void ScreenModel::ForgetChanges() {
  changes_.fill(RowChange{});
  cleared_ = false;
  scrolls_ = 0;
  bells_ = 0;
  anyChange_ = false;
}

}  // namespace tav
