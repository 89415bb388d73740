// Drawing the screen model cell by cell on a terminal that can address its cursor.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "posix/screen/cell_text.h"
#include "posix/screen/highlight_looks.h"
#include "posix/screen/screen_model.h"
#include "posix/screen/terminal_capabilities.h"

namespace tav {

// Turns model changes into terminal output. It keeps a copy of what the terminal shows,
// so that only changed cells are sent, and never relies on the terminal's own wrap. The
// model is drawn in the terminal's top-left cells; the terminal is at least as large.
// A cell's class is drawn in its look, changed only where the look of the cells drawn
// changes; every picture ends with the plain look, so that whatever ends the run finds the
// terminal's attributes reset.
class ScreenRenderer {
 public:
  ScreenRenderer(const TerminalCapabilities& capabilities, bool utf8);

  // How the classes look from now on (the default: all plain, as on a terminal without
  // colours).
  void SetLooks(HighlightLooks looks) { looks_ = std::move(looks); }

  // The first output, for a model of `size` whose cursor starts where the terminal's is:
  // rows the user had on the screen are left alone until the model writes on them.
  void Start(ScreenSize size, std::string& out);
  // Brings the terminal up to the model, then forgets the model's changes. A model that
  // took another size at a clear is drawn at its new size.
  void Render(ScreenModel& model, std::string& out);
  // The last output: scroll region, margins and cursor visibility as they were, the
  // cursor at the model's cursor. Also before a stop.
  void Finish(const ScreenModel& model, std::string& out);
  // The same where the terminal's cursor stays (the terminal became too small for the
  // screen): scroll region, margins and cursor visibility as they were.
  void Leave(std::string& out);
  // Takes the terminal again for a model of `size` after Finish or Leave, or for the first
  // time when the terminal was too small at Start: margins and scroll region set, the
  // screen cleared; the caller marks the whole model changed.
  void Restart(ScreenSize size, std::string& out);
  // The terminal changed its size (the capabilities hold the new one): the scroll region
  // is set for it and the screen cleared; the caller marks the whole model changed. A
  // model that was cleared since the last picture is drawn whole anyway: then only the
  // region is set (`modelCleared`).
  void Resize(std::string& out, bool modelCleared = false);

 private:
  static constexpr std::uint32_t kUnknown = 0xFFFFFFFF;  // a cell whose content is not known

  // What the terminal shows in a cell: a cell value of the model, its marks and its look.
  struct Shown {
    std::uint32_t value = kUnknown;
    ScreenModel::Marks marks{};
    std::uint8_t look = 0;
    bool operator==(const Shown&) const = default;
  };

  void TakeTerminal(std::string& out);  // margins and scroll region for the run
  void SetSize(ScreenSize size);        // every cell unknown
  // The scroll region: the model's rows when the terminal is taller, else none.
  void SetRegion(std::string& out);
  void MoveTo(int row, int column, std::string& out);
  void ClearScreen(std::string& out);
  void DrawRow(const ScreenModel& model, int row, int first, int last, std::string& out);
  void Emit(const Shown& cell, Highlight c, std::string& out) {
    if (cell.look != look_) {
      if (look_ != 0) out += looks_.off;
      out += looks_.On(c);
      look_ = cell.look;
    }
    AppendCell(cell.value, cell.marks, utf8_, glyphs_, out);
  }
  // The plain look, before what would spread a look over cells (a clear, an erase, a
  // scroll) and at the end of every picture.
  void PlainLook(std::string& out) {
    if (look_ != 0) out += looks_.off;
    look_ = 0;
  }

  const TerminalCapabilities& caps_;
  std::array<std::string, 256> glyphs_;
  bool utf8_;
  int columns_ = ScreenModel::kColumns;  // the model's size
  int rows_ = ScreenModel::kRows;
  std::vector<Shown> shown_;  // row by row
  int row_ = 0;               // the terminal's cursor, 0 when not known
  int column_ = 0;            // 0 when not known
  bool cursorVisible_ = true;
  bool region_ = false;
  bool marginsOff_ = false;
  bool blank_ = false;  // the terminal cleared, and nothing drawn or written on it since
  HighlightLooks looks_;
  std::uint8_t look_ = 0;  // the look the terminal draws in now
};

}  // namespace tav
