#include "posix/screen/screen_renderer.h"

#include <curses.h>
#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>
#include <strings.h>
#include <term.h>

#include <algorithm>
#include <cstring>

#include "posix/screen/cp437.h"

namespace tav {
namespace {

constexpr int kRows = ScreenModel::kRows;
constexpr int kColumns = ScreenModel::kColumns;
// Unchanged cells between two changed ones that are sent again rather than jumped over:
// a cursor address costs about as much.
constexpr int kSmallGap = 4;

// Padding ("$<5>") is for tputs' delays; the output is written in one block, so it goes.
std::string WithoutPadding(const char* text) {
  std::string out;
  if (text == nullptr) return out;
  for (const char* p = text; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* close = std::strchr(p, '>');
      if (close != nullptr) {
        p = close;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

std::string String(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return WithoutPadding(value);
}

void AppendUtf8(std::uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Each byte as one cell: its code page 437 glyph in UTF-8, or on other terminals the byte
// itself, where control codes (C0, DEL and C1) become "?" so they cannot act.
std::array<std::string, 256> GlyphTable(bool utf8) {
  std::array<std::string, 256> table;
  for (int b = 0; b < 256; ++b) {
    if (utf8) {
      AppendUtf8(Cp437Glyph(static_cast<unsigned char>(b)), table[b]);
    } else if (b < 32 || (b >= 127 && b < 160)) {
      table[b].assign(1, '?');
    } else {
      table[b].assign(1, static_cast<char>(b));
    }
  }
  table[0].assign(1, ' ');
  return table;
}

bool NameSaysUtf8(const char* name) {
  if (name == nullptr) return false;
  for (const char* p = name; *p != '\0'; ++p) {
    if (strncasecmp(p, "utf-8", 5) == 0 || strncasecmp(p, "utf8", 4) == 0) return true;
  }
  return false;
}

}  // namespace

bool TerminalCapabilities::CanDraw() const {
  return !cursorAddress.empty() && (!clearToEnd.empty() || !clearScreen.empty()) &&
         height >= kRows && width >= kColumns && (height == kRows || !scrollRegion.empty());
}

std::string TerminalCapabilities::Goto(int row, int column) const {
  return WithoutPadding(tiparm(cursorAddress.c_str(), row - 1, column - 1));
}

std::string TerminalCapabilities::Region(int top, int bottom) const {
  return WithoutPadding(tiparm(scrollRegion.c_str(), top - 1, bottom - 1));
}

TerminalCapabilities LoadCapabilities(const char* type, int fd) {
  TerminalCapabilities caps;
  int error = 0;
  if (setupterm(type, fd, &error) != OK) {
    caps.height = caps.width = 0;
    return caps;
  }
  caps.cursorAddress = String("cup");
  caps.scrollRegion = String("csr");
  caps.clearToEnd = String("ed");
  caps.clearScreen = String("clear");
  caps.clearLine = String("el");
  caps.hideCursor = String("civis");
  caps.showCursor = String("cnorm");
  caps.ringBell = String("bel");
  caps.saveCursor = String("sc");
  caps.restoreCursor = String("rc");
  caps.marginsOff = String("rmam");
  caps.marginsOn = String("smam");
  caps.autoMargin = tigetflag("am") > 0;
  caps.eatsNewline = tigetflag("xenl") > 0;
  int rowCount = tigetnum("lines");
  int columnCount = tigetnum("cols");
  caps.height = rowCount > 0 ? rowCount : kRows;
  caps.width = columnCount > 0 ? columnCount : kColumns;
  if (caps.hideCursor.empty() || caps.showCursor.empty()) caps.hideCursor.clear();
  return caps;
}

bool LocaleIsUtf8() {
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale != static_cast<locale_t>(0)) {
    bool utf8 = std::strcmp(nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
    freelocale(locale);
    return utf8;
  }
  // A locale that is not installed: its name still tells the terminal's encoding.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = getenv(variable);
    if (value != nullptr && *value != '\0') return NameSaysUtf8(value);
  }
  return false;
}

ScreenRenderer::ScreenRenderer(const TerminalCapabilities& capabilities, bool utf8)
    : caps_(capabilities), glyphs_(GlyphTable(utf8)) {
  for (auto& row : shown_) row.fill(kUnknown);
}

CursorPosition ScreenRenderer::Start(CursorPosition terminalCursor, std::string& out) {
  int row = std::clamp(terminalCursor.row, 1, caps_.height);
  int column = std::clamp(terminalCursor.column, 1, kColumns);
  if (caps_.autoMargin && !caps_.eatsNewline && !caps_.marginsOff.empty()) {
    out += caps_.marginsOff;
    marginsOff_ = true;
  }
  if (caps_.height > kRows) {
    if (row > kRows) {
      // Scroll what the user has on the screen up, so the cursor's row becomes row 24.
      out += caps_.Goto(caps_.height, 1);
      out.append(static_cast<std::size_t>(row - kRows), '\n');
      row = kRows;
    }
    out += caps_.Region(1, kRows);
    region_ = true;
  }
  row_ = column_ = 0;
  return {row, column};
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
  auto emitRun = [&](int from, int to) {
    MoveTo(row, from + 1, out);
    for (int c = from; c <= to; ++c) {
      unsigned char cell = model.Cell(row, c + 1);
      Emit(cell, out);
      shown[c] = cell;
    }
    column_ += to - from + 1;
    if (column_ > kColumns) row_ = column_ = 0;  // where the terminal put it depends on it
  };
  if (shown[0] == kUnknown) {
    // A row the model has not drawn yet: all of it, erasing what the user had there.
    int end = kColumns - 1;
    while (end >= 0 && model.Cell(row, end + 1) == ' ') --end;
    end = std::min(end, lastDrawable);
    if (end >= 0) emitRun(0, end);
    if (end < kColumns - 1) {
      if (!caps_.clearLine.empty()) {
        MoveTo(row, end + 2, out);
        out += caps_.clearLine;
        for (int c = end + 1; c < kColumns; ++c) shown[c] = ' ';
      } else {
        emitRun(end + 1, lastDrawable);
      }
    }
    return;
  }
  last = std::min(last, lastDrawable);
  int c = first;
  while (c <= last) {
    if (model.Cell(row, c + 1) == shown[c]) {
      ++c;
      continue;
    }
    int end = c;
    for (int j = c + 1; j <= last && j - end <= kSmallGap; ++j) {
      if (model.Cell(row, j + 1) != shown[j]) end = j;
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
    for (int r = kRows - scrolls; r < kRows; ++r) shown_[r].fill(' ');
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
  for (auto& row : shown_) row.fill(' ');
}

void ScreenRenderer::Finish(const ScreenModel& model, std::string& out) {
  if (region_) {
    out += caps_.Region(1, caps_.height);
    row_ = column_ = 0;
  }
  if (marginsOff_) out += caps_.marginsOn;
  if (!cursorVisible_) out += caps_.showCursor;
  CursorPosition cursor = model.Cursor();
  MoveTo(cursor.row, cursor.column, out);
}

std::string ScreenRenderer::EmergencyRestore(bool cursorHidden) const {
  std::string out;
  if (region_) out += caps_.saveCursor + caps_.Region(1, caps_.height) + caps_.restoreCursor;
  if (marginsOff_) out += caps_.marginsOn;
  if (cursorHidden) out += caps_.showCursor;
  return out;
}

PlainRenderer::PlainRenderer(bool utf8) : glyphs_(GlyphTable(utf8)) {}

void PlainRenderer::Set(unsigned char byte) {
  std::size_t at = static_cast<std::size_t>(column_);
  if (row_.size() <= at) row_.resize(at + 1, ' ');
  row_[at] = static_cast<char>(byte);
  ++column_;
}

void PlainRenderer::Put(unsigned char byte, std::string& out) {
  switch (byte) {
    case 7:
      ++bells_;
      return;
    case 9:
      do {
        if (column_ >= kColumns) EndRow(out);
        Set(' ');
      } while (column_ < kColumns && column_ % 8 != 0);
      return;
    case 10:
    case 12:
    case 13:
      EndRow(out);
      return;
    case 11:
    case 30:
    case 31:
      return;  // a plain terminal cannot go back up
    case 28:
      if (column_ < kColumns) ++column_;
      return;
    case 29:
      if (column_ > 0) --column_;
      return;
    default:
      if (column_ >= kColumns) EndRow(out);
      Set(byte);
  }
}

void PlainRenderer::EraseLeft(std::string& out) {
  if (column_ == 0) return;
  Render(out);
  --column_;
  if (static_cast<std::size_t>(column_) + 1 == row_.size()) {
    row_.pop_back();
    out += "\b \b";
    shown_ = row_;
  } else if (static_cast<std::size_t>(column_) < row_.size()) {
    row_[column_] = ' ';
  }
}

void PlainRenderer::Render(std::string& out) {
  if (row_ == shown_) return;
  std::size_t from = 0;
  if (row_.compare(0, shown_.size(), shown_) == 0) {
    from = shown_.size();
  } else {
    out += '\r';
  }
  for (std::size_t i = from; i < row_.size(); ++i)
    out += glyphs_[static_cast<unsigned char>(row_[i])];
  shown_ = row_;
}

void PlainRenderer::EndRow(std::string& out) {
  Render(out);
  out += "\r\n";
  row_.clear();
  shown_.clear();
  column_ = 0;
}

}  // namespace tav
