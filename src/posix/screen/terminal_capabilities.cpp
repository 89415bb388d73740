/*
 * Looks a terminal type up in terminfo and builds the sequences that move its cursor, set its
 * scroll region and choose a colour. LoadCapabilities copies the strings out, leaving an absent
 * one empty, and the Can tests take empty as a missing ability. Goto, Region and Foreground fill
 * numbers into the stored strings.
 */
#include "posix/screen/terminal_capabilities.h"

#include <algorithm>
#include <cstring>

#include "posix/screen/screen_model.h"
// Last: term.h defines macros with common names (columns, lines).
#include <curses.h>
#include <term.h>

namespace tav {
namespace {

constexpr int kRows = ScreenModel::kRows;
constexpr int kColumns = ScreenModel::kColumns;

// Padding ("$<5>") is for tputs' delays; the output is written in one block, so it goes.
std::string WithoutPadding(const char* text) {
  std::string out;
  if (text == nullptr) return out;
  for (const char* p = text; *p != '\0'; ++p) {
    // "a$<5>b" becomes "ab"; a "$<" that is never closed is copied as it stands.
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

}  // namespace

bool TerminalCapabilities::CanAddress() const {
  return !cursorAddress.empty() && (!clearToEnd.empty() || !clearScreen.empty());
}

bool TerminalCapabilities::CanDraw(int screenColumns, int screenRows) const {
  // A 30-row terminal takes a 25-row screen only with a scroll region: without one, a line feed on
  // row 25 would move down instead of scrolling.
  return CanAddress() && height >= screenRows && width >= screenColumns &&
         (height == screenRows || !scrollRegion.empty());
}

std::string TerminalCapabilities::Goto(int row, int column) const {
  // The parameters count from 0, so row 1, column 1 goes in as 0, 0.
  return WithoutPadding(tiparm(cursorAddress.c_str(), row - 1, column - 1));
}

std::string TerminalCapabilities::Region(int top, int bottom) const {
  return WithoutPadding(tiparm(scrollRegion.c_str(), top - 1, bottom - 1));
}

std::string TerminalCapabilities::Foreground(int colour) const {
  return WithoutPadding(tiparm(foreground.c_str(), colour));
}

TerminalCapabilities LoadCapabilities(const char* type, int fd) {
  TerminalCapabilities caps;
  // Given a place for the error, setupterm returns on failure instead of ending the program.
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
  caps.bold = String("bold");
  caps.underline = String("smul");
  caps.foreground = String("setaf");
  caps.resetLook = String("sgr0");
  caps.colours = std::max(tigetnum("colors"), 0);
  caps.autoMargin = tigetflag("am") > 0;
  caps.eatsNewline = tigetflag("xenl") > 0;
  int rowCount = tigetnum("lines");
  int columnCount = tigetnum("cols");
  caps.height = rowCount > 0 ? rowCount : kRows;
  caps.width = columnCount > 0 ? columnCount : kColumns;
  // The renderer tests only hideCursor before it sends either string, so a cursor that could not
  // be shown again is never hidden.
  if (caps.hideCursor.empty() || caps.showCursor.empty()) caps.hideCursor.clear();
  return caps;
}

}  // namespace tav
