// The renderer against a real terminal emulator: whatever it writes, fed into libvterm,
// must leave the terminal's top-left cells (as many as the model has: 80x24, or the
// terminal's own size) and its cursor exactly as the model has them, and every other cell
// blank, at every point where the program would wait and at the end.
#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "listing/listing_run.h"
#include "posix/screen/screen_model.h"
#include "posix/screen/screen_renderer.h"
#include "support/fakes.h"
#include "text/cp437.h"
#include "text/utf8_text.h"

namespace tav {
namespace {

constexpr int kRows = ScreenModel::kRows;
constexpr int kColumns = ScreenModel::kColumns;

class Emulator {
 public:
  Emulator(int rows, int columns) : vt_(vterm_new(rows, columns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = [](VTermProp prop, VTermValue* value, void* self) {
      if (prop == VTERM_PROP_CURSORVISIBLE)
        static_cast<Emulator*>(self)->cursorVisible = value->boolean;
      return 1;
    };
    callbacks_.bell = [](void* self) {
      ++static_cast<Emulator*>(self)->bells;
      return 1;
    };
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vt_); }
  void Feed(const std::string& bytes) {
    if (!bytes.empty()) vterm_input_write(vt_, bytes.data(), bytes.size());
  }
  // The code point in a 1-based cell, a blank as 32.
  std::uint32_t Cell(int row, int column) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell.chars[0] == 0 ? 32 : cell.chars[0];
  }
  // Every code point of a 1-based cell (a character and its marks), and its width.
  std::vector<std::uint32_t> Chars(int row, int column, int* width = nullptr) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    std::vector<std::uint32_t> chars;
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
      chars.push_back(cell.chars[i]);
    }
    if (width != nullptr) *width = cell.width;
    return chars;
  }
  void Resize(int rows, int columns) { vterm_set_size(vt_, rows, columns); }
  ScreenSize Size() const {
    int rows = 0, columns = 0;
    vterm_get_size(vt_, &rows, &columns);
    return {columns, rows};
  }
  CursorPosition Cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return {pos.row + 1, pos.col + 1};
  }
  bool cursorVisible = true;
  int bells = 0;

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
};

// A terminal type, at one size, with the renderer writing into an emulator. The screen
// is the terminal's size, as when the program starts on it; or `screen`, as for a terminal
// that grew after the screen took its size.
struct TerminalSetup {
  const char* type;
  int rows;
  int columns;
  ScreenSize screen{0, 0};
  ScreenSize ScreenAtStart() const {
    return screen.columns > 0 ? screen : ScreenModel::Fit({columns, rows});
  }
};

class Rendering {
 public:
  explicit Rendering(const TerminalSetup& setup, CursorPosition terminalCursor = {1, 1})
      : caps_(LoadCapabilities(setup.type, -1)), emulator_(setup.rows, setup.columns) {
    caps_.height = setup.rows;
    caps_.width = setup.columns;
    renderer_ = std::make_unique<ScreenRenderer>(caps_, true);
    std::string out;
    const ScreenSize size = setup.ScreenAtStart();
    renderer_->Start(size, out);
    model = ScreenModel(size, terminalCursor);
    emulator_.Feed(out);
    bytesSent += out.size();
    usable_ = caps_.CanDraw(size.columns, size.rows);
  }

  // Draws and compares every cell of the DOS screen and the cursor. As on the terminal,
  // the model is drawn only when it says that something changed.
  void Check(const std::string& where) {
    std::string out;
    if (model.AnyChange()) renderer_->Render(model, out);
    bytesSent += out.size();
    emulator_.Feed(out);
    Compare(where);
  }
  void Finish() {
    std::string out;
    renderer_->Render(model, out);
    renderer_->Finish(model, out);
    emulator_.Feed(out);
    Compare("finish", false);
    EXPECT_TRUE(emulator_.cursorVisible);  // as it was found
  }
  // The terminal grows, as on SIGWINCH: the screen keeps its size, drawn again.
  void Grow(int rows, int columns) {
    emulator_.Resize(rows, columns);
    caps_.height = rows;
    caps_.width = columns;
    std::string out;
    renderer_->Resize(out);
    model.MarkAllChanged();
    emulator_.Feed(out);
  }
  // The terminal takes a new size that no longer holds the screen: the program draws
  // line by line (not here) until the next clear, where the screen takes the new size and
  // the renderer takes the terminal again.
  void ShrinkToNextClear(int rows, int columns) {
    emulator_.Resize(rows, columns);
    caps_.height = rows;
    caps_.width = columns;
    model.ResizeAtClear({columns, rows});
    model.Put('\f');
    std::string out;
    renderer_->Restart(model.Size(), out);
    model.MarkAllChanged();
    emulator_.Feed(out);
  }
  // A stop: the terminal left as at an end, then used by the shell (`shell` written on
  // it); the continue takes it again and draws the whole model.
  void StopAndContinue(const std::string& shell) {
    Finish();
    emulator_.Feed(shell);
    std::string out;
    renderer_->Restart(model.Size(), out);
    model.MarkAllChanged();
    emulator_.Feed(out);
  }
  const Emulator& emulator() const { return emulator_; }
  bool usable() const { return usable_; }

  ScreenModel model;
  std::size_t bytesSent = 0;

 private:
  void Compare(const std::string& where, bool visibility = true) {
    const ScreenSize terminal = emulator_.Size();
    for (int r = 1; r <= terminal.rows; ++r) {
      for (int c = 1; c <= terminal.columns; ++c) {
        std::string wrong;
        if (r <= model.Rows() && c <= model.Columns()) {
          wrong = CellDiffers(r, c);
        } else if (emulator_.Cell(r, c) != 32) {
          wrong = "is outside the screen and not blank";
        }
        if (!wrong.empty()) {
          ADD_FAILURE() << where << ": cell " << r << "," << c << " " << wrong;
          return;
        }
      }
    }
    CursorPosition cursor = emulator_.Cursor();
    EXPECT_EQ(cursor.row, model.Cursor().row) << where;
    EXPECT_EQ(cursor.column, model.Cursor().column) << where;
    if (visibility) {
      EXPECT_EQ(emulator_.cursorVisible, model.CursorVisible()) << where;
    }
  }

  // What is wrong with a cell of the emulator, compared with the model's; empty when
  // nothing. A byte cell shows its code page 437 glyph, a character of a UTF-8 text
  // itself with its marks, a wide one in two cells.
  std::string CellDiffers(int r, int c) const {
    const std::uint32_t value = model.CellValue(r, c);
    if (value < 256) {
      if (emulator_.Cell(r, c) != Cp437Glyph(model.Cell(r, c)) &&
          !(model.Cell(r, c) == 0 && emulator_.Cell(r, c) == 32)) {
        std::ostringstream text;
        text << "shows U+" << std::hex << emulator_.Cell(r, c) << ", model has byte " << std::dec
             << int(model.Cell(r, c));
        return text.str();
      }
    }
    int width = 0;
    std::vector<std::uint32_t> chars = emulator_.Chars(r, c, &width);
    std::vector<std::uint32_t> want;
    if (value == ScreenModel::kWideRight) {
      // The right cell of a wide character: libvterm keeps nothing there.
      return chars.empty() || chars[0] == 0xFFFFFFFF ? "" : "holds a character after a wide one";
    }
    want.push_back(value < 256 ? (value == 0 ? 32 : Cp437Glyph(static_cast<unsigned char>(value)))
                               : value & ScreenModel::kCodeMask);
    for (char32_t mark : model.CellMarks(r, c)) {
      if (mark != 0) want.push_back(mark);
    }
    if (value < 256 && want.size() == 1) return "";
    if (chars.empty()) chars.push_back(32);
    const int wantWidth = (value & ScreenModel::kWide) != 0 ? 2 : 1;
    if (chars != want || width != wantWidth) {
      std::ostringstream text;
      text << "shows " << std::hex;
      for (std::uint32_t code : chars) text << " U+" << code;
      text << " width " << width << ", model has";
      for (std::uint32_t code : want) text << " U+" << code;
      text << " width " << wantWidth;
      return text.str();
    }
    return "";
  }

  TerminalCapabilities caps_;
  Emulator emulator_;
  std::unique_ptr<ScreenRenderer> renderer_;
  bool usable_ = false;
};

// The DOS screen's size, larger screens of the terminal's size, and a DOS screen in a
// terminal that grew after the program started.
const TerminalSetup kSetups[] = {
    {"xterm-256color", 24, 80}, {"tmux-256color", 24, 80},  {"xterm-256color", 40, 120},
    {"tmux-256color", 48, 160}, {"tmux-256color", 30, 100}, {"xterm-256color", 40, 120, {80, 24}},
};

std::string SetupName(const TerminalSetup& s) {
  std::string name =
      std::string(s.type) + " " + std::to_string(s.columns) + "x" + std::to_string(s.rows);
  const ScreenSize screen = s.ScreenAtStart();
  return name + " screen " + std::to_string(screen.columns) + "x" + std::to_string(screen.rows);
}

// The console and the "SCRN:" channel on one model; every pause is a check.
class ModelConsole final : public Console {
 public:
  explicit ModelConsole(Rendering& r) : r_(r) {}
  // As the screen's console: a UTF-8 text (a name) as characters.
  void Write(std::string_view text) override {
    if (IsUtf8Text(text)) {
      r_.model.PutUtf8(text);
    } else {
      r_.model.Put(text);
    }
  }
  void EraseLeft() override { r_.model.EraseLeft(); }
  void Bell() override { r_.model.Put("\a"); }
  CursorPosition GetCursor() override { return r_.model.Cursor(); }
  void MoveCursorHidden(CursorPosition p) override {
    r_.model.MoveCursor(p);
    r_.model.SetCursorVisible(false);
    if (++moves % 37 == 0) r_.Check("progress " + std::to_string(moves));
  }
  void PauseScreen() override {
    Write("Press any key to continue . . .");
    r_.Check("pause " + std::to_string(++pauses));
    Write("\r");
  }
  bool IsScreen() const override { return true; }
  void Flush() override {}
  void FlushQuietly() noexcept override {}
  int pauses = 0;
  int moves = 0;

 private:
  Rendering& r_;
};

class ModelChannel final : public OutputChannel {
 public:
  explicit ModelChannel(ScreenModel& model) : model_(model) {}
  void Put(std::string_view text) override {
    if (utf8_) {
      model_.PutUtf8(text);
    } else {
      model_.Put(text);
    }
  }
  void SetTextEncoding(TextEncoding encoding) override { utf8_ = encoding == TextEncoding::kUtf8; }
  void PutLineEnd() override { model_.Put("\r"); }
  void Flush() override {}
  void Close() override {}
  bool IsScreen() const override { return true; }

 private:
  ScreenModel& model_;
  bool utf8_ = false;
};

class ListingDevices final : public Devices {
 public:
  ListingDevices(std::string file, ScreenModel& model) : file_(std::move(file)), model_(model) {}
  std::unique_ptr<InputFile> OpenInput(std::string_view) override {
    return std::make_unique<testing::MemoryInput>(file_, FileStamp{12, 21, 1991, 17, 33, 0}, 4096);
  }
  std::unique_ptr<OutputChannel> OpenChannel(OutputDevice device, int, std::string_view,
                                             const InputFile&) override {
    if (device == OutputDevice::kScreen) return std::make_unique<ModelChannel>(model_);
    return std::make_unique<testing::CollectingChannel>(printed_);
  }

 private:
  std::string file_;
  ScreenModel& model_;
  std::string printed_;
};

// The corpus beside the checkout (TAV_CORPUS names another place); empty when absent.
std::string CorpusDir() {
  const char* env = std::getenv("TAV_CORPUS");
  return env != nullptr && *env != '\0' ? env : TAV_CORPUS_DIR;
}

std::string ReadCorpus(const std::string& name) {
  std::ifstream in(CorpusDir() + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void List(const TerminalSetup& setup, const std::string& file, ListingSettings settings,
          int* pauses = nullptr, const char* name = "PROG.BAS") {
  Rendering r(setup, {setup.rows, 1});
  if (!r.usable()) GTEST_SKIP() << setup.type << " not in terminfo";
  ModelConsole console(r);
  testing::FixedClock clock;
  ListingDevices devices(file, r.model);
  ListingServices services{console, clock, devices};
  ListingState state;
  console.WriteLine("             TAV Source Lister - Extended Version 1.01");
  RunListing(name, "prog.bas", settings, state, services);
  r.Check("end");
  r.model.Put("\r");
  r.Finish();
  if (pauses != nullptr) *pauses = console.pauses;
}

// Real programs from the corpus; where it is absent, a fixture of the repository with what
// they exercise (several pages, long lines split, tabs, code page 437 glyphs, a form feed).
TEST(TerminalRenderTest, WholeListingsMatchTheModel) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const char* name : {"basic/animal.bas", "basic/bowling.bas", "basic/banner.bas"}) {
    std::string file = ReadCorpus(name);
    if (!file.empty()) files.emplace_back(name, std::move(file));
  }
  if (files.empty()) {
    std::cout << "corpus not found at " << CorpusDir() << ": listing tests/posix/data/render.bas\n";
    std::ifstream in(std::string(TAV_POSIX_DATA) + "/render.bas", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty()) << "the fixture is missing";
    files.emplace_back("render.bas", text.str());
  }
  for (const TerminalSetup& setup : kSetups) {
    for (const auto& [name, file] : files) {
      SCOPED_TRACE(SetupName(setup) + " " + name);
      int pauses = 0;
      List(setup, file, ListingSettings{}, &pauses);
      EXPECT_GT(pauses, 2);
    }
  }
}

TEST(TerminalRenderTest, CursorMovesAndBellsReachTheTerminal) {
  for (const TerminalSetup& setup : kSetups) {
    SCOPED_TRACE(SetupName(setup));
    Rendering r(setup, {5, 1});
    if (!r.usable()) GTEST_SKIP() << setup.type << " not in terminfo";
    r.model.Put("AB");
    r.Check("text");
    // Each cursor move alone, no cell changed: the terminal's cursor must follow.
    const char* moves[] = {"\x1c", "\x1c", "\x1d", "\x1e", "\x1f", "\x0b", "\x1c"};
    for (const char* move : moves) {
      r.model.Put(move);
      r.Check("cursor move " + std::to_string(static_cast<unsigned char>(*move)));
    }
    EXPECT_EQ(r.emulator().bells, 0);
    r.model.Put("\a");
    r.Check("bell");
    EXPECT_EQ(r.emulator().bells, 1);
    // A bell rings once: later pictures ring no more.
    r.model.Put("x");
    r.Check("after the bell");
    r.model.Put("\x1c");
    r.Check("a move after the bell");
    EXPECT_EQ(r.emulator().bells, 1);
    r.model.Put("\a\a");
    r.Check("two bells");
    EXPECT_GE(r.emulator().bells, 2);
    int rung = r.emulator().bells;
    r.model.Put("y");
    r.Check("after two bells");
    EXPECT_EQ(r.emulator().bells, rung);
  }
}

TEST(TerminalRenderTest, LongLinesControlBytesAndGlyphs) {
  // Over-long lines split, a header wider than the screen, box drawing and control bytes.
  std::string file;
  for (int i = 0; i < 60; ++i) {
    file += "10 PRINT \"" + std::string(static_cast<std::size_t>(i * 3), 'x') +
            "\xc9\xcd\xbb\x01\x1b\x7f\"";
    if (i % 7 == 0) file += "\x07\x0b\x1c\x1d";
    if (i % 11 == 0)
      file +=
          "\tA\x0c"
          "B";
    file += "\r\n";
  }
  ListingSettings wide;
  wide.lineWidth = 200;
  for (const TerminalSetup& setup : kSetups) {
    SCOPED_TRACE(SetupName(setup));
    List(setup, file, ListingSettings{});
    List(setup, file, wide);
  }
}

TEST(TerminalRenderTest, Utf8ListingsMatchTheModel) {
  // Latin, dashes, wide characters at and across the row ends, emoji, marks, a header
  // with a UTF-8 name that wraps, on the screen's width and on a wider page that wraps.
  const std::string han = "\xE4\xB8\xAD";
  std::string file;
  for (int i = 0; i < 60; ++i) {
    file += std::to_string(i * 10) + " REM caf\xC3\xA9 \xE2\x80\x94 ";
    for (int k = 0; k < i % 45; ++k) file += han;
    file += std::string(static_cast<std::size_t>(i % 3), 'x');
    file += " e\xCC\x81\xCC\x88 \xF0\x9F\x98\x80";
    if (i % 5 == 0) file += "\x01\x1c\x1d";
    file += "\r\n";
  }
  ListingSettings wide;
  wide.lineWidth = 200;
  for (const TerminalSetup& setup : kSetups) {
    SCOPED_TRACE(SetupName(setup));
    List(setup, file, ListingSettings{}, nullptr, "CAF\xC3\xA9.BAS");
    List(setup, file, wide, nullptr,
         "A_NAME_LONG_ENOUGH_TO_WRAP_THE_HEADER_\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xAD.BAS");
  }
}

TEST(TerminalRenderTest, ProgressDisplayOverwritesItself) {
  std::string file;
  for (int i = 0; i < 3000; ++i) file += "10 REM LINE\r\n";
  ListingSettings printer;
  printer.outputDevice = OutputDevice::kPrinter;
  printer.lineWidth = 78;
  for (const TerminalSetup& setup : kSetups) {
    SCOPED_TRACE(SetupName(setup));
    List(setup, file, printer);
  }
}

TEST(TerminalRenderTest, RandomByteStreamsMatchTheModel) {
  // Mostly glyphs and line ends, with every control byte, cursor moves, erasing and
  // hiding the cursor; drawn at random moments.
  const unsigned char controls[] = {7, 9, 10, 11, 12, 13, 28, 29, 30, 31, 1, 8, 27, 0};
  for (const TerminalSetup& setup : kSetups) {
    SCOPED_TRACE(SetupName(setup));
    std::mt19937 random(20261222);
    for (int stream = 0; stream < 60; ++stream) {
      Rendering r(setup, {1 + static_cast<int>(random() % setup.rows), 1});
      if (!r.usable()) GTEST_SKIP() << setup.type << " not in terminfo";
      for (int step = 0; step < 3000; ++step) {
        unsigned roll = random() % 1000;
        if (roll < 700) {
          r.model.Put(static_cast<unsigned char>(32 + random() % 224));
        } else if (roll < 760) {
          r.model.Put('\r');
        } else if (roll < 900) {
          unsigned char c = controls[random() % std::size(controls)];
          if (c == 12 && random() % 4 != 0) c = 13;  // clears would hide the rest
          r.model.Put(c);
        } else if (roll < 930) {
          r.model.EraseLeft();
        } else if (roll < 945) {
          r.model.MoveCursor(
              {1 + static_cast<int>(random() % static_cast<unsigned>(r.model.Rows())),
               1 + static_cast<int>(random() % static_cast<unsigned>(r.model.Columns()))});
        } else if (roll < 950) {
          r.model.SetCursorVisible(random() % 2 == 0);
        } else if (roll < 960) {
          r.Check("stream " + std::to_string(stream) + " step " + std::to_string(step));
        } else {
          r.model.Put(std::string(static_cast<std::size_t>(random() % 200), 'w'));
        }
      }
      r.Check("stream " + std::to_string(stream) + " end");
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST(TerminalRenderTest, ResizedTerminalIsDrawnAgain) {
  // A terminal that grows keeps the screen's size until its next clear, in its top-left
  // cells; one that shrinks gets the screen at its new size from the next clear on.
  struct Resize {
    TerminalSetup from;
    int rows;
    int columns;
  };
  const Resize resizes[] = {
      {kSetups[0], 40, 120}, {kSetups[1], 30, 100}, {kSetups[4], 48, 160},
      {kSetups[3], 30, 100}, {kSetups[3], 46, 150}, {kSetups[2], 24, 80},
  };
  for (const Resize& resize : resizes) {
    SCOPED_TRACE(SetupName(resize.from) + " to " + std::to_string(resize.columns) + "x" +
                 std::to_string(resize.rows));
    Rendering r(resize.from, {resize.from.rows, 1});
    if (!r.usable()) GTEST_SKIP();
    std::mt19937 random(7 + static_cast<unsigned>(resize.rows));
    auto scribble = [&] {
      for (int k = 0; k < 1200; ++k) {
        r.model.Put(random() % 10 == 0 ? '\r' : static_cast<unsigned char>(33 + random() % 90));
      }
    };
    scribble();
    r.Check("before");
    const ScreenSize before = r.model.Size();
    const bool grows = resize.rows >= before.rows && resize.columns >= before.columns;
    if (grows) {
      r.Grow(resize.rows, resize.columns);
      r.Check("grown");
      scribble();  // scrolling keeps to the screen's rows in the larger terminal
      r.Check("grown, then scrolled");
      EXPECT_EQ(r.model.Size(), before);
      r.model.ResizeAtClear({resize.columns, resize.rows});
      r.model.Put('\f');
      EXPECT_EQ(r.model.Size(), (ScreenSize{resize.columns, resize.rows}));
      r.Check("the new size at the clear");
    } else {
      r.ShrinkToNextClear(resize.rows, resize.columns);
      EXPECT_EQ(r.model.Size(), (ScreenSize{resize.columns, resize.rows}));
      r.Check("shrunk, at the clear");
    }
    scribble();  // and now the whole terminal is the screen
    r.Check("after");
    r.model.Put("\r");
    r.Finish();
  }
}

TEST(TerminalRenderTest, StoppedAndContinuedTerminalIsDrawnAgain) {
  for (const TerminalSetup& setup : kSetups) {
    SCOPED_TRACE(SetupName(setup));
    Rendering r(setup, {setup.rows, 1});
    if (!r.usable()) GTEST_SKIP();
    std::mt19937 random(11);
    for (int k = 0; k < 1500; ++k) {
      r.model.Put(random() % 12 == 0 ? '\r' : static_cast<unsigned char>(33 + random() % 90));
    }
    r.model.SetCursorVisible(false);
    r.Check("before the stop");
    // the shell's report and prompt, a hidden cursor and a scroll region of its own
    r.StopAndContinue("\r\n[1]+  Stopped  tav_lst x.bas\r\n$ fg\r\n\x1b[?25l\x1b[3;5r");
    r.Check("continued");
    r.model.Put("\rAFTER\r");
    r.Check("after");
    r.Finish();
  }
}

TEST(TerminalRenderTest, SendsLittleMoreThanTheText) {
  // On the DOS screen and on a 160x48 one, with listing lines as wide as each allows.
  for (const TerminalSetup& setup : {kSetups[0], kSetups[3]}) {
    SCOPED_TRACE(SetupName(setup));
    Rendering r(setup, {setup.rows, 1});
    if (!r.usable()) GTEST_SKIP();
    r.Check("start");
    std::size_t before = r.bytesSent;
    std::size_t text = 0;
    const std::string filler(static_cast<std::size_t>(setup.columns - 45), 'x');
    r.model.Put("\x0c");
    for (int i = 0; i < setup.rows - 4; ++i) {
      std::string line =
          "   " + std::to_string(i) + "  0: 10 PRINT \"HELLO, WORLD\"; A$; B$ " + filler;
      text += line.size();
      r.model.Put(line + "\r");
    }
    r.Check("page");
    // About a cursor move per line beyond the text, and the clear.
    EXPECT_LT(r.bytesSent - before, text + static_cast<std::size_t>(setup.rows - 4) * 5 + 16);

    // A thousand progress counts between two pictures cost one count.
    r.model.ForgetChanges();
    before = r.bytesSent;
    for (int i = 0; i < 1000; ++i) {
      r.model.MoveCursor({22, 1});
      r.model.Put(std::to_string(10000 + i));
    }
    r.model.MoveCursor({22, 1});
    r.Check("progress");
    EXPECT_LT(r.bytesSent - before, 30u);
  }
}

TEST(TerminalRenderTest, TheScreenStartsAtTheTerminalsCursor) {
  // A 120x40 terminal whose cursor stands on row 31, below 30 rows of the user's.
  TerminalSetup tall{"xterm-256color", 40, 120};
  TerminalCapabilities caps = LoadCapabilities(tall.type, -1);
  if (!caps.CanAddress()) GTEST_SKIP();
  caps.height = 40;
  caps.width = 120;
  Emulator emulator(40, 120);
  std::string history;
  for (int i = 1; i <= 30; ++i) history += "user " + std::to_string(i) + "\r\n";
  emulator.Feed(history);
  ScreenRenderer renderer(caps, true);
  std::string out;
  renderer.Start({120, 40}, out);
  ScreenModel model({120, 40}, emulator.Cursor());
  EXPECT_EQ(model.Cursor().row, 31);
  model.Put("Hello\r");
  for (int i = 0; i < 3; ++i) model.Put("more\r");
  renderer.Render(model, out);
  emulator.Feed(out);
  // Nothing scrolled: the user's rows stay where they were, the text is below them.
  EXPECT_EQ(emulator.Cell(30, 6), '3');
  EXPECT_EQ(emulator.Cell(31, 1), 'H');
  EXPECT_EQ(emulator.Cell(34, 1), 'm');
  EXPECT_EQ(emulator.Cursor().row, 35);
  // Ten more lines: the whole terminal scrolls by five.
  out.clear();
  for (int i = 0; i < 10; ++i) model.Put("more\r");
  renderer.Render(model, out);
  emulator.Feed(out);
  EXPECT_EQ(emulator.Cell(1, 6), '6');  // "user 6"
  EXPECT_EQ(emulator.Cell(25, 6), '3');
  EXPECT_EQ(emulator.Cell(26, 1), 'H');
  EXPECT_EQ(emulator.Cell(40, 1), ' ');
  EXPECT_EQ(emulator.Cursor().row, 40);
  out.clear();
  renderer.Finish(model, out);
  emulator.Feed(out);
  EXPECT_EQ(emulator.Cursor().row, 40);
}

TEST(TerminalRenderTest, GrownTerminalKeepsTheRowsBelowTheScreen) {
  // The terminal grew from 80x24 to 120x40 and the screen keeps 80x24 until its next
  // clear: it scrolls within its rows, and the terminal's scroll region is its own again
  // at the end.
  TerminalCapabilities caps = LoadCapabilities("xterm-256color", -1);
  if (!caps.CanDraw(kColumns, kRows)) GTEST_SKIP();
  caps.height = 40;
  caps.width = 120;
  Emulator emulator(40, 120);
  emulator.Feed("\x1b[30;1Hbelow");
  ScreenRenderer renderer(caps, true);
  std::string out;
  renderer.Start({kColumns, kRows}, out);
  ScreenModel model({kColumns, kRows}, {kRows, 1});
  for (int i = 0; i < 5; ++i) model.Put("line " + std::to_string(i) + "\r");
  renderer.Render(model, out);
  emulator.Feed(out);
  EXPECT_EQ(emulator.Cell(19, 6), '0');
  EXPECT_EQ(emulator.Cell(23, 6), '4');
  EXPECT_EQ(emulator.Cell(30, 1), 'b');  // untouched by the screen's scrolling
  EXPECT_EQ(emulator.Cursor().row, kRows);
  out.clear();
  renderer.Finish(model, out);
  emulator.Feed(out);
  emulator.Feed(std::string(20, '\n'));  // the full terminal scrolls again
  EXPECT_EQ(emulator.Cursor().row, 40);
  EXPECT_EQ(emulator.Cell(26, 1), 'b');
}

TEST(TerminalRenderTest, OtherEncodingsGetAsciiAndQuestionMarks) {
  // Not UTF-8 (an ASCII locale): ASCII goes out as it is, every other byte, and every byte a
  // terminal would act on, as "?".
  TerminalCapabilities caps = LoadCapabilities("xterm-256color", -1);
  if (!caps.CanDraw(kColumns, kRows)) GTEST_SKIP();
  caps.height = kRows;
  caps.width = kColumns;
  ScreenRenderer renderer(caps, false);
  std::string out;
  renderer.Start({kColumns, kRows}, out);
  ScreenModel model({1, 1});
  model.Put(
      std::string("\x01"
                  "A\xe9\x9b\x7f"
                  "B\xb3\xff",
                  8));
  const std::string start = out;
  out.clear();
  renderer.Render(model, out);
  EXPECT_NE(out.find("?A???B??"), std::string::npos) << out;
  // No byte of 128 or more goes out, and the terminal's row reads so, every cell of it.
  for (unsigned char c : out) EXPECT_LT(c, 0x80) << out;
  Emulator emulator(kRows, kColumns);
  emulator.Feed(start + out);
  std::string row;
  for (int column = 1; column <= kColumns; ++column) {
    row += static_cast<char>(emulator.Cell(1, column));
  }
  EXPECT_EQ(row, "?A???B??" + std::string(kColumns - 8, ' '));
}

}  // namespace
}  // namespace tav
