// What a terminal type can do, as terminfo records it.
#pragma once

#include <string>

namespace tav {

// The terminfo strings the renderer uses, read once. Exists apart from the terminal so
// that tests can render for any terminal type without one.
struct TerminalCapabilities {
  std::string cursorAddress;  // cup, with parameters
  std::string scrollRegion;   // csr, with parameters
  std::string clearToEnd;     // ed
  std::string clearScreen;    // clear, when there is no ed
  std::string clearLine;      // el
  std::string hideCursor;     // civis
  std::string showCursor;     // cnorm
  std::string ringBell;       // bel
  std::string saveCursor;     // sc
  std::string restoreCursor;  // rc
  std::string marginsOff;     // rmam
  std::string marginsOn;      // smam
  std::string bold;           // bold
  std::string underline;      // smul
  std::string foreground;     // setaf, with a parameter
  std::string resetLook;      // sgr0: every attribute off
  int colours = 0;            // colors
  bool autoMargin = false;    // am
  bool eatsNewline = false;   // xenl: the wrap waits for the next character
  int height = 24;            // rows
  int width = 80;             // columns

  // Whether the type can be drawn on cell by cell: cursor addressing and a way to clear.
  bool CanAddress() const;
  // Whether a screen of `columns` x `rows` can be drawn cell by cell now: addressing, a
  // terminal at least that large, and a scroll region when the terminal is taller.
  bool CanDraw(int columns, int rows) const;
  std::string Goto(int row, int column) const;    // 1-based
  std::string Region(int top, int bottom) const;  // 1-based, inclusive
  std::string Foreground(int colour) const;       // setaf with the colour's number
};

// Reads the capabilities of terminal type `type` (nullptr: $TERM); `fd` gives the size,
// or -1 for the size terminfo records.
TerminalCapabilities LoadCapabilities(const char* type, int fd);

}  // namespace tav
