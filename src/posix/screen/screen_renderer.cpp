#include "posix/screen/screen_renderer.h"

#include <algorithm>

#include "posix/screen/cell_text.h"

namespace tav {
namespace {

constexpr int kRows = ScreenModel::kRows;
constexpr int kColumns = ScreenModel::kColumns;
// Unchanged cells between two changed ones that are sent again rather than jumped over:
// a cursor address costs about as much.
constexpr int kSmallGap = 4;

bool IsWide(std::uint32_t value) {
  return (value & ScreenModel::kWide) != 0;
}

}  // namespace

ScreenRenderer::ScreenRenderer(const TerminalCapabilities& capabilities, bool utf8)
    : caps_(capabilities), glyphs_(GlyphTable(utf8)), utf8_(utf8) {
  for (auto& row : shown_) row.fill(Shown{});
}

void ScreenRenderer::TakeTerminal(std::string& out) {
  if (caps_.autoMargin && !caps_.eatsNewline && !caps_.marginsOff.empty()) {
    out += caps_.marginsOff;
    marginsOff_ = true;
  }
  if (caps_.height > kRows) {
    out += caps_.Region(1, kRows);
    region_ = true;
  }
  row_ = column_ = 0;
}

CursorPosition ScreenRenderer::Start(CursorPosition terminalCursor, std::string& out) {
  int row = std::clamp(terminalCursor.row, 1, caps_.height);
  int column = std::clamp(terminalCursor.column, 1, kColumns);
  if (caps_.height > kRows && row > kRows) {
    // Scroll what the user has on the screen up, so the cursor's row becomes row 24.
    out += caps_.Goto(caps_.height, 1);
    out.append(static_cast<std::size_t>(row - kRows), '\n');
    row = kRows;
  }
  TakeTerminal(out);
  return {row, column};
}

void ScreenRenderer::Restart(std::string& out) {
  // What ran on the terminal meanwhile may have left a scroll region or a hidden cursor.
  if (caps_.height <= kRows && !caps_.scrollRegion.empty()) out += caps_.Region(1, caps_.height);
  if (!caps_.hideCursor.empty()) out += caps_.showCursor;
  cursorVisible_ = true;
  TakeTerminal(out);
  ClearScreen(out);
}

void ScreenRenderer::MoveTo(int row, int column, std::string& out) {
  if (row == row_ && column == column_) return;
  if (row_ != 0 && column == 1 && row == row_) {
    out += '\r';
  } else if (row_ != 0 && column == 1 && row == row_ + 1) {
    out += "\r\n";
  } else {
    out += caps_.Goto(row, column);
  }
  row_ = row;
  column_ = column;
}

void ScreenRenderer::DrawRow(const ScreenModel& model, int row, int first, int last,
                             std::string& out) {
  auto& shown = shown_[row - 1];
  // Writing the last cell of a terminal that wraps at once would scroll it.
  const int lastDrawable = (caps_.autoMargin && !caps_.eatsNewline && !marginsOff_ &&
                            caps_.width == kColumns && row == caps_.height)
                               ? kColumns - 2
                               : kColumns - 1;
  auto cell = [&](int c) {
    return Shown{model.CellValue(row, c + 1), model.CellMarks(row, c + 1)};
  };
  auto emitRun = [&](int from, int to) {
    // A wide character is sent whole: a run neither starts at its right cell nor ends at
    // its left one, and one that cannot be drawn whole is left for later.
    if (from > 0 && model.CellValue(row, from + 1) == ScreenModel::kWideRight) --from;
    if (IsWide(model.CellValue(row, to + 1))) {
      if (to + 1 > lastDrawable) {
        --to;
      } else {
        ++to;
      }
    }
    if (from > to) return;
    MoveTo(row, from + 1, out);
    for (int c = from; c <= to; ++c) {
      shown[c] = cell(c);
      Emit(shown[c], out);
    }
    column_ += to - from + 1;
    if (column_ > kColumns) row_ = column_ = 0;  // where the terminal put it depends on it
  };
  const Shown blank{' ', {}};
  if (shown[0].value == kUnknown) {
    // A row the model has not drawn yet: all of it, erasing what the user had there.
    int end = kColumns - 1;
    while (end >= 0 && cell(end) == blank) --end;
    end = std::min(end, lastDrawable);
    if (end >= 0 && IsWide(model.CellValue(row, end + 1))) {
      end = end + 1 <= lastDrawable ? end + 1 : end - 1;
    }
    if (end >= 0) emitRun(0, end);
    if (end < kColumns - 1) {
      if (!caps_.clearLine.empty()) {
        MoveTo(row, end + 2, out);
        out += caps_.clearLine;
        for (int c = end + 1; c < kColumns; ++c) shown[c] = blank;
      } else {
        emitRun(end + 1, lastDrawable);
      }
    }
    return;
  }
  last = std::min(last, lastDrawable);
  int c = first;
  while (c <= last) {
    if (cell(c) == shown[c]) {
      ++c;
      continue;
    }
    int end = c;
    for (int j = c + 1; j <= last && j - end <= kSmallGap; ++j) {
      if (cell(j) != shown[j]) end = j;
    }
    emitRun(c, end);
    c = end + 1;
  }
}

void ScreenRenderer::Render(ScreenModel& model, std::string& out) {
  if (model.Cleared()) ClearScreen(out);
  if (int scrolls = model.Scrolls(); scrolls > 0) {
    // A line feed on the window's last row scrolls it (the region, in a taller terminal).
    if (row_ != kRows) out += caps_.Goto(kRows, 1);
    out.append(static_cast<std::size_t>(scrolls), '\n');
    out += '\r';
    row_ = kRows;
    column_ = 1;
    std::move(shown_.begin() + scrolls, shown_.end(), shown_.begin());
    for (int r = kRows - scrolls; r < kRows; ++r) shown_[r].fill(Shown{' ', {}});
  }
  for (int row = 1; row <= kRows; ++row) {
    const ScreenModel::RowChange& change = model.Changed(row);
    if (change.first <= change.last) DrawRow(model, row, change.first, change.last, out);
  }
  if (model.Bells() > 0) out += caps_.ringBell;
  if (model.CursorVisible() != cursorVisible_ && !caps_.hideCursor.empty()) {
    out += model.CursorVisible() ? caps_.showCursor : caps_.hideCursor;
    cursorVisible_ = model.CursorVisible();
  }
  CursorPosition cursor = model.Cursor();
  MoveTo(cursor.row, cursor.column, out);
  model.ForgetChanges();
}

void ScreenRenderer::Resize(std::string& out) {
  if (caps_.height > kRows) {
    out += caps_.Region(1, kRows);
    region_ = true;
  } else if (region_) {
    out += caps_.Region(1, caps_.height);
    region_ = false;
  }
  // The terminal may have moved or rewrapped its rows: start from a clear screen.
  ClearScreen(out);
}

void ScreenRenderer::ClearScreen(std::string& out) {
  if (!caps_.clearToEnd.empty()) {
    out += caps_.Goto(1, 1);
    out += caps_.clearToEnd;
  } else {
    out += caps_.clearScreen;
  }
  row_ = column_ = 1;
  for (auto& row : shown_) row.fill(Shown{' ', {}});
}

void ScreenRenderer::Finish(const ScreenModel& model, std::string& out) {
  if (region_) {
    out += caps_.Region(1, caps_.height);
    region_ = false;
    row_ = column_ = 0;
  }
  if (marginsOff_) out += caps_.marginsOn;
  marginsOff_ = false;
  if (!cursorVisible_) out += caps_.showCursor;
  cursorVisible_ = true;
  CursorPosition cursor = model.Cursor();
  MoveTo(cursor.row, cursor.column, out);
}

void ScreenRenderer::Leave(std::string& out) {
  // Setting a region homes the cursor on most terminals: it is saved around that.
  if (region_) out += caps_.saveCursor + caps_.Region(1, caps_.height) + caps_.restoreCursor;
  region_ = false;
  if (marginsOff_) out += caps_.marginsOn;
  marginsOff_ = false;
  if (!cursorVisible_) out += caps_.showCursor;
  cursorVisible_ = true;
  row_ = column_ = 0;
}

}  // namespace tav
