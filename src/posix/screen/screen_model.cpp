/*
 * Turns bytes and UTF-8 text into a grid of cells with a cursor, and notes what a renderer has to
 * redraw. Printable input of both kinds ends in Store, which settles a pending wrap, writes the
 * cell and moves on; zero-width marks go to AddMark instead. Cells, marks and classes are parallel
 * arrays indexed by At, so they must be changed together. Changes pile up until ForgetChanges,
 * which belongs after they have been drawn.
 */
#include "posix/screen/screen_model.h"

#include <algorithm>
#include <string>

#include "text/utf8_text.h"

namespace tav {
namespace {

constexpr int kTabStop = 8;
constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

ScreenModel::ScreenModel(CursorPosition start) : ScreenModel({kColumns, kRows}, start) {}

ScreenModel::ScreenModel(ScreenSize size, CursorPosition start) {
  nextSize_ = Fit(size);
  // Clear takes its size from nextSize_ and homes the cursor, so it runs after the size is set and
  // before the move to `start`, which is clamped to that size. ForgetChanges drops the clear it
  // records.
  Clear();
  ForgetChanges();
  MoveCursor(start);
}

ScreenSize ScreenModel::Fit(ScreenSize size) {
  return {std::clamp(size.columns, kColumns, kMostColumns),
          std::clamp(size.rows, kRows, kMostRows)};
}

void ScreenModel::Put(std::string_view bytes) {
  // A sequence a UTF-8 text left cut stays cut: each of its bytes is shown as invalid.
  for (; pendingSize_ > 0; --pendingSize_) Store(kCharacter | kReplacement, 1);
  for (char c : bytes) Put(static_cast<unsigned char>(c));
}

void ScreenModel::PutUtf8(std::string_view text) {
  // Declared out here because `text` may view it for the rest of the call.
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
    // Tested before decoding, or a cut character would show as invalid. Of U+00E9, sent as C3 and
    // A9 in two calls, the first keeps C3 and the second decodes both. At most three bytes wait,
    // so pending_ has room.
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
      // A mark goes back as its bare code point, without a kCharacter flag, since it is stored in
      // a mark slot and not as a cell.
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
        // From column 1 this fills columns 1 to 8 and stops at 9; from 9 it goes on to 17. A tab
        // that reaches the last column stops there with the wrap pending, rather than spilling
        // into the next row.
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
      Clear();
      return;
    case 28:
      // Right: past the last column it continues on the next row, as a wrap does.
      if (wrapPending_ || column_ == columns_) {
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
        column_ = columns_;
      }
      anyChange_ = true;
      return;
    case 30:
      // The clamp keeps the cursor in the window: up from row 1 stays there, and down from the
      // last row does not scroll.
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
  if (width == 2 && column_ == columns_) NextRow();
  // Must come before the write, as it reads the old value to find the other half.
  BreakWide(column_);
  cells_[At(row_, column_)] = value;
  marks_[At(row_, column_)] = Marks{};
  classes_[At(row_, column_)] = class_;
  Mark(column_);
  if (width == 2) {
    ++column_;
    // The first BreakWide has already blanked a right half found here, so this one cannot hit the
    // cell just written. It matters when another wide character starts here: writing over columns
    // 10 and 11 blanks column 12 if one stood at 11 and 12.
    BreakWide(column_);
    cells_[At(row_, column_)] = kWideRight;
    marks_[At(row_, column_)] = Marks{};
    classes_[At(row_, column_)] = class_;
    Mark(column_);
  }
  if (column_ == columns_) {
    wrapPending_ = true;
  } else {
    ++column_;
  }
}

void ScreenModel::BreakWide(int column) {
  // The cell at `column` itself is left alone; the callers overwrite it next.
  const std::uint32_t value = cells_[At(row_, column)];
  int other = 0;
  if (value == kWideRight && column > 1) other = column - 1;
  if ((value & kWide) != 0 && column < columns_) other = column + 1;
  if (other == 0) return;
  cells_[At(row_, other)] = ' ';
  marks_[At(row_, other)] = Marks{};
  classes_[At(row_, other)] = Highlight::kPlain;
  Mark(other);
}

void ScreenModel::AddMark(char32_t mark) {
  // On the character before the cursor; with nothing before it on the row, nowhere.
  int column = wrapPending_ ? column_ : column_ - 1;
  if (column < 1) return;
  // Marks of a wide character are kept with its left cell.
  if (cells_[At(row_, column)] == kWideRight && column > 1) --column;
  for (char32_t& slot : marks_[At(row_, column)]) {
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
  if (row_ == rows_) {
    ScrollUp();
  } else {
    ++row_;
  }
  anyChange_ = true;
}

void ScreenModel::ScrollUp() {
  // The old row 1 becomes the new last row, blank.
  const auto first = static_cast<std::ptrdiff_t>(At(1, 1));
  // Blanked while top_ still points at the old row 1. With 24 rows and top_ 0, top_ then becomes
  // 1, and row 24 maps to index 24, which wraps to 0: the row blanked here.
  std::fill_n(cells_.begin() + first, columns_, ' ');
  std::fill_n(marks_.begin() + first, columns_, Marks{});
  std::fill_n(classes_.begin() + first, columns_, Highlight::kPlain);
  top_ = top_ + 1 == rows_ ? 0 : top_ + 1;
  // Changes not yet drawn move up with their rows, because a renderer applies them after the
  // scrolls.
  std::move(changes_.begin() + 1, changes_.end(), changes_.begin());
  changes_.back() = RowChange{};
  scrolls_ = std::min(scrolls_ + 1, rows_);
}

void ScreenModel::Clear() {
  columns_ = nextSize_.columns;
  rows_ = nextSize_.rows;
  const std::size_t cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
  cells_.assign(cells, ' ');
  marks_.assign(cells, Marks{});
  classes_.assign(cells, Highlight::kPlain);
  // Earlier cell changes and scrolls are dropped, as the clear wipes what they would draw; bells
  // still count.
  changes_.assign(static_cast<std::size_t>(rows_), RowChange{});
  top_ = 0;
  cleared_ = true;
  scrolls_ = 0;
  anyChange_ = true;
  MoveCursor({1, 1});
}

void ScreenModel::EraseLeft() {
  // With a wrap pending the cursor already stands on the last character written, so it stays and
  // that cell is blanked.
  if (wrapPending_) {
    wrapPending_ = false;
  } else if (column_ > 1) {
    --column_;
  } else if (row_ > 1) {
    --row_;
    column_ = columns_;
  } else {
    return;
  }
  // Erasing one half of a wide character blanks the other half too.
  BreakWide(column_);
  cells_[At(row_, column_)] = ' ';
  marks_[At(row_, column_)] = Marks{};
  classes_[At(row_, column_)] = Highlight::kPlain;
  Mark(column_);
}

void ScreenModel::MoveCursor(CursorPosition position) {
  row_ = std::clamp(position.row, 1, rows_);
  column_ = std::clamp(position.column, 1, columns_);
  wrapPending_ = false;
  anyChange_ = true;
}

void ScreenModel::SetCursorVisible(bool visible) {
  if (visible != cursorVisible_) anyChange_ = true;
  cursorVisible_ = visible;
}

void ScreenModel::Mark(int column) {
  // Widens one span per row, in 0-based columns: changes in columns 5 and 9 give 4 to 8, with the
  // cells between redrawn as well. It works on the cursor's row, so row_ must be right before the
  // call.
  RowChange& change = changes_[static_cast<std::size_t>(row_ - 1)];
  change.first = std::min(change.first, column - 1);
  change.last = std::max(change.last, column - 1);
  anyChange_ = true;
}

void ScreenModel::MarkAllChanged() {
  std::fill(changes_.begin(), changes_.end(), RowChange{0, columns_ - 1});
  anyChange_ = true;
}

void ScreenModel::ForgetChanges() {
  // The default span has first above last, so the next Mark sets both ends.
  std::fill(changes_.begin(), changes_.end(), RowChange{});
  cleared_ = false;
  scrolls_ = 0;
  bells_ = 0;
  anyChange_ = false;
}

}  // namespace tav
