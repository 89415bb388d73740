// Drawing the screen model on a real terminal.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "posix/screen/screen_model.h"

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
  bool autoMargin = false;    // am
  bool eatsNewline = false;   // xenl: the wrap waits for the next character
  int height = 24;            // rows
  int width = 80;             // columns

  // Whether the screen can be drawn cell by cell: cursor addressing, a way to clear, at
  // least 80x24, and a scroll region when the terminal is taller than the DOS screen.
  bool CanDraw() const;
  std::string Goto(int row, int column) const;    // 1-based
  std::string Region(int top, int bottom) const;  // 1-based, inclusive
};

// Reads the capabilities of terminal type `type` (nullptr: $TERM); `fd` gives the size,
// or -1 for the size terminfo records.
TerminalCapabilities LoadCapabilities(const char* type, int fd);

// Whether the user's locale encodes characters as UTF-8.
bool LocaleIsUtf8();

// Turns model changes into terminal output. It keeps a copy of what the terminal shows,
// so that only changed cells are sent, and never relies on the terminal's own wrap.
class ScreenRenderer {
 public:
  ScreenRenderer(const TerminalCapabilities& capabilities, bool utf8);

  // The first output: the terminal's cursor is at `terminalCursor` (1-based, in terminal
  // rows); in a taller terminal whose cursor is below row 24 the screen is scrolled up
  // first. Returns where the model's cursor starts. Rows the user had on the screen are
  // left alone until the model writes on them.
  CursorPosition Start(CursorPosition terminalCursor, std::string& out);
  // Brings the terminal up to the model, then forgets the model's changes.
  void Render(ScreenModel& model, std::string& out);
  // The last output: scroll region, margins and cursor visibility as they were, the
  // cursor at the model's cursor.
  void Finish(const ScreenModel& model, std::string& out);
  // The terminal changed its size (the capabilities hold the new one): the scroll region
  // is set for it and the screen cleared; the caller marks the whole model changed.
  void Resize(std::string& out);
  // What Finish writes when it cannot know the cursor (a signal): saves and restores
  // the cursor around the region reset.
  std::string EmergencyRestore(bool cursorHidden) const;

  bool UsesRegion() const { return region_; }

 private:
  static constexpr int kUnknown = 0x100;  // a cell whose content is not known

  void MoveTo(int row, int column, std::string& out);
  void ClearScreen(std::string& out);
  void DrawRow(const ScreenModel& model, int row, int first, int last, std::string& out);
  void Emit(unsigned char byte, std::string& out) { out += glyphs_[byte]; }

  const TerminalCapabilities& caps_;
  std::array<std::string, 256> glyphs_;
  std::array<std::array<int, ScreenModel::kColumns>, ScreenModel::kRows> shown_;
  int row_ = 0;     // the terminal's cursor, 0 when not known
  int column_ = 0;  // 0 when not known
  bool cursorVisible_ = true;
  bool region_ = false;
  bool marginsOff_ = false;
};

// For terminals that cannot be drawn on (TERM=dumb, too small, missing capabilities):
// the text goes out as lines. The row being written is kept, so that a rewrite of it (the
// progress display) is sent as a carriage return and the row again.
class PlainRenderer {
 public:
  explicit PlainRenderer(bool utf8);
  void Put(unsigned char byte, std::string& out);
  void EraseLeft(std::string& out);
  void MoveToColumn(int column) { column_ = column - 1; }
  // Sends the row's changes.
  void Render(std::string& out);
  int Bells() const { return bells_; }
  void ForgetBells() { bells_ = 0; }

 private:
  void EndRow(std::string& out);
  void Set(unsigned char byte);

  std::array<std::string, 256> glyphs_;
  std::string row_;    // the row being written
  std::string shown_;  // how much of it the terminal shows
  int column_ = 0;     // 0-based; 80 when a wrap is pending
  int bells_ = 0;
};

}  // namespace tav
