// The classes of highlighted text on a real terminal emulator (libvterm): every cell shows
// the look of its class (keywords bold, comments green, strings magenta, line numbers
// underlined, no background), attributes are sent only where the look changes, every
// picture leaves the terminal's pen plain, and a terminal without colours gets exactly
// the bytes of a picture without classes.
#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "posix/screen/highlight_looks.h"
#include "posix/screen/screen_model.h"
#include "posix/screen/screen_renderer.h"

namespace tav {
namespace {

// What a cell looks like on the emulator, as a letter: ' ' plain, B bold, U underlined,
// G green, M magenta, ? anything else.
class LookEmulator {
 public:
  LookEmulator() : vt_(vterm_new(ScreenModel::kRows, ScreenModel::kColumns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~LookEmulator() { vterm_free(vt_); }
  void Feed(const std::string& bytes) {
    if (!bytes.empty()) vterm_input_write(vt_, bytes.data(), bytes.size());
  }
  char Look(int row, int column) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return LookOf(cell.attrs.bold, cell.attrs.underline, cell.attrs.reverse, cell.fg, cell.bg);
  }
  // The pen the next character would be drawn with.
  char Pen() const {
    VTermState* state = vterm_obtain_state(vt_);
    VTermValue bold, underline, reverse, fg, bg;
    vterm_state_get_penattr(state, VTERM_ATTR_BOLD, &bold);
    vterm_state_get_penattr(state, VTERM_ATTR_UNDERLINE, &underline);
    vterm_state_get_penattr(state, VTERM_ATTR_REVERSE, &reverse);
    vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &fg);
    vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &bg);
    return LookOf(bold.boolean, underline.number, reverse.boolean, fg.color, bg.color);
  }

 private:
  static char LookOf(bool bold, int underline, bool reverse, VTermColor fg, VTermColor bg) {
    const bool defaultFg = VTERM_COLOR_IS_DEFAULT_FG(&fg);
    const int colour = !defaultFg && VTERM_COLOR_IS_INDEXED(&fg) ? fg.indexed.idx : -1;
    if (reverse || !VTERM_COLOR_IS_DEFAULT_BG(&bg)) return '?';
    if (!bold && underline == 0 && defaultFg) return ' ';
    if (bold && underline == 0 && defaultFg) return 'B';
    if (!bold && underline != 0 && defaultFg) return 'U';
    if (!bold && underline == 0 && colour == 2) return 'G';
    if (!bold && underline == 0 && colour == 5) return 'M';
    return '?';
  }
  VTerm* vt_;
  VTermScreen* screen_;
};

char LetterOf(Highlight c, bool colours) {
  switch (c) {
    case Highlight::kKeyword:
      return 'B';
    case Highlight::kLineNumber:
      return 'U';
    case Highlight::kComment:
      return colours ? 'G' : ' ';
    case Highlight::kString:
      return colours ? 'M' : ' ';
    case Highlight::kPlain:
      break;
  }
  return ' ';
}

TerminalCapabilities Caps(const char* type) {
  TerminalCapabilities caps = LoadCapabilities(type, -1);
  caps.height = ScreenModel::kRows;
  caps.width = ScreenModel::kColumns;
  return caps;
}

// A pseudo-random stream of words in random classes, with line ends, form feeds (clears)
// and enough rows to scroll; every look is drawn on the emulator as the model has it, and
// each picture leaves the pen plain.
TEST(ScreenLooksTest, EveryCellShowsItsClassAndEveryPictureEndsPlain) {
  for (bool colours : {true, false}) {
    SCOPED_TRACE(colours);
    const TerminalCapabilities caps = Caps("xterm-256color");
    ASSERT_TRUE(CanShowClasses(caps));
    ScreenRenderer renderer(caps, true);
    renderer.SetLooks(LooksFor(caps, colours));
    LookEmulator emulator;
    ScreenModel model({ScreenModel::kColumns, ScreenModel::kRows}, {1, 1});
    std::string out;
    renderer.Start(model.Size(), out);
    std::mt19937 random(7);
    for (int picture = 0; picture < 60; ++picture) {
      for (int word = 0; word < 40; ++word) {
        const auto c = static_cast<Highlight>(random() % HighlightLooks::kClasses);
        model.SetClass(c);
        const int roll = static_cast<int>(random() % 400);
        if (roll == 0) {
          model.Put("\f");
        } else if (roll < 60) {
          model.Put("\r");
        } else {
          model.Put(std::string(1 + random() % 9, static_cast<char>('a' + random() % 26)));
        }
        model.SetClass(Highlight::kPlain);
        if (random() % 3 == 0) model.Put(" ");
      }
      renderer.Render(model, out);
      emulator.Feed(out);
      out.clear();
      ASSERT_EQ(emulator.Pen(), ' ') << "after picture " << picture;
      for (int row = 1; row <= ScreenModel::kRows; ++row) {
        std::string want, got;
        for (int column = 1; column <= ScreenModel::kColumns; ++column) {
          want += LetterOf(model.CellClass(row, column), colours);
          got += emulator.Look(row, column);
        }
        ASSERT_EQ(got, want) << "picture " << picture << ", row " << row;
      }
    }
  }
}

// Counts the times `part` occurs in `text`.
int Count(std::string_view text, std::string_view part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

struct ClassedRun {
  Highlight c;
  const char* text;
};

// Draws `runs` on a fresh 80x24 screen; returns what the renderer sent.
std::string Drawn(const TerminalCapabilities& caps, const std::vector<ClassedRun>& runs, bool looks,
                  bool colours) {
  ScreenRenderer renderer(caps, true);
  if (looks) renderer.SetLooks(LooksFor(caps, colours));
  ScreenModel model({ScreenModel::kColumns, ScreenModel::kRows}, {1, 1});
  std::string out;
  renderer.Start(model.Size(), out);
  for (const ClassedRun& run : runs) {
    model.SetClass(run.c);
    model.Put(run.text);
  }
  model.SetClass(Highlight::kPlain);
  renderer.Render(model, out);
  return out;
}

TEST(ScreenLooksTest, AttributesAreSentOnlyWhereTheLookChanges) {
  const TerminalCapabilities caps = Caps("xterm-256color");
  const std::string green = caps.Foreground(2);
  const std::string magenta = caps.Foreground(5);
  // "30 IF X THEN 100 REM A B": a comment's blanks and letters are one run; a keyword and
  // the blank after it another look each.
  const std::vector<ClassedRun> runs = {
      {Highlight::kLineNumber, "30"},  {Highlight::kPlain, " "},      {Highlight::kKeyword, "IF"},
      {Highlight::kPlain, " X "},      {Highlight::kKeyword, "THEN"}, {Highlight::kPlain, " "},
      {Highlight::kLineNumber, "100"}, {Highlight::kPlain, " "},      {Highlight::kComment, "REM"},
      {Highlight::kComment, " A"},     {Highlight::kComment, " B"},   {Highlight::kPlain, "\r"},
      {Highlight::kString, "\"S\""},   {Highlight::kComment, "C"},
  };
  const std::string out = Drawn(caps, runs, true, true);
  EXPECT_EQ(Count(out, caps.underline), 2);
  EXPECT_EQ(Count(out, caps.bold), 2);
  EXPECT_EQ(Count(out, green), 2);
  EXPECT_EQ(Count(out, magenta), 1);
  // Off after each look: the last one's at the picture's end.
  EXPECT_EQ(Count(out, caps.resetLook), 7);

  // Without colours (NO_COLOR), comments and strings are plain: no colour is sent.
  const std::string plainer = Drawn(caps, runs, true, false);
  EXPECT_EQ(Count(plainer, caps.underline), 2);
  EXPECT_EQ(Count(plainer, caps.bold), 2);
  EXPECT_EQ(Count(plainer, "\x1b[3"), 0);
  EXPECT_EQ(Count(plainer, caps.resetLook), 4);
}

TEST(ScreenLooksTest, ATerminalWithoutColoursGetsThePictureWithoutClasses) {
  const std::vector<ClassedRun> runs = {{Highlight::kLineNumber, "10"},
                                        {Highlight::kPlain, " "},
                                        {Highlight::kKeyword, "PRINT"},
                                        {Highlight::kString, " \"A\""},
                                        {Highlight::kComment, "' C"}};
  EXPECT_FALSE(CanShowClasses(Caps("dumb")));
  for (const char* type : {"vt100", "xterm-mono"}) {
    SCOPED_TRACE(type);
    const TerminalCapabilities caps = Caps(type);
    EXPECT_FALSE(CanShowClasses(caps));
    EXPECT_EQ(Drawn(caps, runs, true, true),
              Drawn(caps, {{Highlight::kPlain, "10 PRINT \"A\"' C"}}, false, true));
  }
}

}  // namespace
}  // namespace tav
