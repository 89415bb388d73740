#include "posix/screen/screen_model.h"

#include <algorithm>
#include <string>

#include "text/utf8_text.h"

namespace tav {
namespace {

constexpr int kTabStop = 8;
constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

ScreenModel::ScreenModel(CursorPosition start) {
  for (auto& row : cells_) row.fill(' ');
  MoveCursor(start);
}

void ScreenModel::Put(std::string_view bytes) {
  // A sequence a UTF-8 text left cut stays cut: each of its bytes is shown as invalid.
  for (; pendingSize_ > 0; --pendingSize_) Store(kCharacter | kReplacement, 1);
  for (char c : bytes) Put(static_cast<unsigned char>(c));
}

void ScreenModel::PutUtf8(std::string_view text) {
  std::string joined;
  if (pendingSize_ > 0) {
    joined.assign(pending_, pendingSize_);
    joined += text;
    text = joined;
    pendingSize_ = 0;
  }
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      Put(byte);
      ++at;
      continue;
    }
    if (IsCutUtf8Sequence(text.substr(at))) {
      pendingSize_ = text.size() - at;
      std::copy(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), pending_);
      return;
    }
    const TextCell cell = CharacterCell(text, at);
    if (cell.width == 0) {
      AddMark(cell.value);
    } else {
      Store(cell.value, cell.width);
    }
    at += cell.length;
  }
}

ScreenModel::TextCell ScreenModel::CharacterCell(std::string_view text, std::size_t at) {
  const Utf8Char c = DecodeUtf8(text, at);
  if (!c.Valid() || !CodePointPrintable(c.codePoint)) {
    return {kCharacter | kReplacement, 1, c.length};
  }
  switch (CodePointWidth(c.codePoint)) {
    case 0:
      return {c.codePoint, 0, c.length};
    case 2:
      return {kWide | c.codePoint, 2, c.length};
    default:
      return {kCharacter | c.codePoint, 1, c.length};
  }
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
      for (auto& row : marks_) row.fill(Marks{});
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

void ScreenModel::Store(std::uint32_t value, int width) {
  if (wrapPending_) NextRow();
  // A wide character never straddles the row end: it goes to the next row.
  if (width == 2 && column_ == kColumns) NextRow();
  BreakWide(column_);
  cells_[row_ - 1][column_ - 1] = value;
  marks_[row_ - 1][column_ - 1] = Marks{};
  Mark(column_);
  if (width == 2) {
    ++column_;
    BreakWide(column_);
    cells_[row_ - 1][column_ - 1] = kWideRight;
    marks_[row_ - 1][column_ - 1] = Marks{};
    Mark(column_);
  }
  if (column_ == kColumns) {
    wrapPending_ = true;
  } else {
    ++column_;
  }
}

void ScreenModel::BreakWide(int column) {
  auto& cells = cells_[row_ - 1];
  const std::uint32_t value = cells[column - 1];
  int other = 0;
  if (value == kWideRight && column > 1) other = column - 1;
  if ((value & kWide) != 0 && column < kColumns) other = column + 1;
  if (other == 0) return;
  cells[other - 1] = ' ';
  marks_[row_ - 1][other - 1] = Marks{};
  Mark(other);
}

void ScreenModel::AddMark(char32_t mark) {
  // On the character before the cursor; with nothing before it on the row, nowhere.
  int column = wrapPending_ ? column_ : column_ - 1;
  if (column < 1) return;
  if (cells_[row_ - 1][column - 1] == kWideRight && column > 1) --column;
  for (char32_t& slot : marks_[row_ - 1][column - 1]) {
    if (slot == 0) {
      slot = mark;
      Mark(column);
      return;
    }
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
  std::move(marks_.begin() + 1, marks_.end(), marks_.begin());
  marks_.back().fill(Marks{});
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
  BreakWide(column_);
  cells_[row_ - 1][column_ - 1] = ' ';
  marks_[row_ - 1][column_ - 1] = Marks{};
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
