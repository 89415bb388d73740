#include "posix/screen/screen_renderer.h"

#include <algorithm>

#include "posix/screen/cell_text.h"

namespace tav {
namespace {

// Unchanged cells between two changed ones that are sent again rather than jumped over:
// a cursor address costs about as much.
constexpr int kSmallGap = 4;

bool IsWide(std::uint32_t value) {
  return (value & ScreenModel::kWide) != 0;
}

}  // namespace

ScreenRenderer::ScreenRenderer(const TerminalCapabilities& capabilities, bool utf8)
    : caps_(capabilities), glyphs_(GlyphTable(utf8)), utf8_(utf8) {
  SetSize({columns_, rows_});
}

void ScreenRenderer::SetSize(ScreenSize size) {
  columns_ = size.columns;
  rows_ = size.rows;
  shown_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), Shown{});
}

void ScreenRenderer::SetRegion(std::string& out) {
  if (caps_.height > rows_) {
    out += caps_.Region(1, rows_);
    region_ = true;
  } else if (region_) {
    out += caps_.Region(1, caps_.height);
    region_ = false;
  } else {
    return;
  }
  row_ = column_ = 0;  // setting a region homes the cursor on most terminals
}

void ScreenRenderer::TakeTerminal(std::string& out) {
  if (caps_.autoMargin && !caps_.eatsNewline && !caps_.marginsOff.empty()) {
    out += caps_.marginsOff;
    marginsOff_ = true;
  }
  SetRegion(out);
  row_ = column_ = 0;
}

void ScreenRenderer::Start(ScreenSize size, std::string& out) {
  SetSize(size);
  TakeTerminal(out);
}

void ScreenRenderer::Restart(ScreenSize size, std::string& out) {
  SetSize(size);
  // What ran on the terminal meanwhile may have left a scroll region or a hidden cursor.
  if (caps_.height <= rows_ && !caps_.scrollRegion.empty()) out += caps_.Region(1, caps_.height);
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
  Shown* shown = &shown_[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_)];
  // Writing the last cell of a terminal that wraps at once would scroll it.
  const int lastDrawable = (caps_.autoMargin && !caps_.eatsNewline && !marginsOff_ &&
                            caps_.width == columns_ && row == caps_.height)
                               ? columns_ - 2
                               : columns_ - 1;
  auto cell = [&](int c) {
    return Shown{model.CellValue(row, c + 1), model.CellMarks(row, c + 1),
                 looks_.LookOf(model.CellClass(row, c + 1))};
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
      Emit(shown[c], model.CellClass(row, c + 1), out);
    }
    blank_ = false;
    column_ += to - from + 1;
    if (column_ > columns_) row_ = column_ = 0;  // where the terminal put it depends on it
  };
  const Shown blank{' ', {}};
  if (shown[0].value == kUnknown) {
    // A row the model has not drawn yet: all of it, erasing what the user had there.
    int end = columns_ - 1;
    while (end >= 0 && cell(end) == blank) --end;
    end = std::min(end, lastDrawable);
    if (end >= 0 && IsWide(model.CellValue(row, end + 1))) {
      end = end + 1 <= lastDrawable ? end + 1 : end - 1;
    }
    if (end >= 0) emitRun(0, end);
    if (end < columns_ - 1) {
      if (!caps_.clearLine.empty()) {
        MoveTo(row, end + 2, out);
        PlainLook(out);
        out += caps_.clearLine;
        for (int c = end + 1; c < columns_; ++c) shown[c] = blank;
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
  if (model.Size() != ScreenSize{columns_, rows_}) {
    // The model took the terminal's new size at a clear.
    SetSize(model.Size());
    SetRegion(out);
  }
  if (model.Cleared()) ClearScreen(out);
  // Scrolls after a clear would only scroll blank rows (into the terminal's history): the
  // rows written since are all drawn below.
  if (int scrolls = model.Scrolls(); scrolls > 0 && !model.Cleared()) {
    // A line feed on the window's last row scrolls it (the region, in a taller terminal).
    PlainLook(out);
    if (row_ != rows_) out += caps_.Goto(rows_, 1);
    out.append(static_cast<std::size_t>(scrolls), '\n');
    out += '\r';
    row_ = rows_;
    column_ = 1;
    const auto moved = static_cast<std::ptrdiff_t>(scrolls) * columns_;
    std::move(shown_.begin() + moved, shown_.end(), shown_.begin());
    std::fill(shown_.end() - moved, shown_.end(), Shown{' ', {}});
  }
  for (int row = 1; row <= rows_; ++row) {
    const ScreenModel::RowChange& change = model.Changed(row);
    if (change.first <= change.last) DrawRow(model, row, change.first, change.last, out);
  }
  if (model.Bells() > 0) out += caps_.ringBell;
  if (model.CursorVisible() != cursorVisible_ && !caps_.hideCursor.empty()) {
    out += model.CursorVisible() ? caps_.showCursor : caps_.hideCursor;
    cursorVisible_ = model.CursorVisible();
  }
  PlainLook(out);
  CursorPosition cursor = model.Cursor();
  MoveTo(cursor.row, cursor.column, out);
  model.ForgetChanges();
}

void ScreenRenderer::Resize(std::string& out, bool modelCleared) {
  SetRegion(out);
  // The terminal may have moved or rewrapped its rows, or brought back rows of its
  // history: start from a clear screen.
  blank_ = false;
  if (modelCleared) return;
  ClearScreen(out);
}

void ScreenRenderer::ClearScreen(std::string& out) {
  if (blank_) return;  // a second clear in one picture
  blank_ = true;
  PlainLook(out);
  if (!caps_.clearToEnd.empty()) {
    out += caps_.Goto(1, 1);
    out += caps_.clearToEnd;
  } else {
    out += caps_.clearScreen;
  }
  row_ = column_ = 1;
  std::fill(shown_.begin(), shown_.end(), Shown{' ', {}});
}

void ScreenRenderer::Finish(const ScreenModel& model, std::string& out) {
  blank_ = false;  // the terminal is the user's again
  PlainLook(out);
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
  blank_ = false;
  PlainLook(out);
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
