// Drawing the screen model cell by cell on a terminal that can address its cursor.
#pragma once

#include <array>
#include <string>

#include "posix/screen/cell_text.h"
#include "posix/screen/screen_model.h"
#include "posix/screen/terminal_capabilities.h"

namespace tav {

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
  // cursor at the model's cursor. Also before a stop.
  void Finish(const ScreenModel& model, std::string& out);
  // The same where the terminal's cursor stays (the terminal became too small for the
  // screen): scroll region, margins and cursor visibility as they were.
  void Leave(std::string& out);
  // Takes the terminal again after Finish or Leave, or for the first time when the
  // terminal was too small at Start: margins and scroll region set, the screen cleared;
  // the caller marks the whole model changed.
  void Restart(std::string& out);
  // The terminal changed its size (the capabilities hold the new one): the scroll region
  // is set for it and the screen cleared; the caller marks the whole model changed.
  void Resize(std::string& out);

 private:
  static constexpr std::uint32_t kUnknown = 0xFFFFFFFF;  // a cell whose content is not known

  // What the terminal shows in a cell: a cell value of the model and its marks.
  struct Shown {
    std::uint32_t value = kUnknown;
    ScreenModel::Marks marks{};
    bool operator==(const Shown&) const = default;
  };

  void TakeTerminal(std::string& out);  // margins and scroll region for the run
  void MoveTo(int row, int column, std::string& out);
  void ClearScreen(std::string& out);
  void DrawRow(const ScreenModel& model, int row, int first, int last, std::string& out);
  void Emit(const Shown& cell, std::string& out) {
    AppendCell(cell.value, cell.marks, utf8_, glyphs_, out);
  }

  const TerminalCapabilities& caps_;
  std::array<std::string, 256> glyphs_;
  bool utf8_;
  std::array<std::array<Shown, ScreenModel::kColumns>, ScreenModel::kRows> shown_;
  int row_ = 0;     // the terminal's cursor, 0 when not known
  int column_ = 0;  // 0 when not known
  bool cursorVisible_ = true;
  bool region_ = false;
  bool marginsOff_ = false;
};

}  // namespace tav
