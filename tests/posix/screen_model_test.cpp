/*
 * Drives ScreenModel with bytes and checks the cells, the cursor and the deferred wrap that
 * result, then the record of changes kept for the renderer. Rows() turns a whole screen into a map
 * of trimmed texts, so one comparison also catches a stray cell on a row that should be blank.
 * Later tests cover erasing backwards, screens larger than 80 by 24, and a new size that waits for
 * the next clear. Rows and columns count from 1, except in the change records, whose columns count
 * from 0.
 */
#include "posix/screen/screen_model.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tav {
namespace {

constexpr int kRows = ScreenModel::kRows;
constexpr int kColumns = ScreenModel::kColumns;

// The non-blank rows of the screen, trailing blanks trimmed.
std::map<int, std::string> Rows(const ScreenModel& model) {
  std::map<int, std::string> rows;
  for (int r = 1; r <= model.Rows(); ++r) {
    std::string text;
    for (int c = 1; c <= model.Columns(); ++c) text += static_cast<char>(model.Cell(r, c));
    // On a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole text is erased
    // and the row stays out of the map.
    text.erase(text.find_last_not_of(' ') + 1);
    if (!text.empty()) rows[r] = text;
  }
  return rows;
}

std::string Times(int n, char c) {
  return std::string(static_cast<std::size_t>(n), c);
}

// One case: `bytes` put on a fresh screen with the cursor at `start`, and the state expected
// afterwards. wrapPending is needed beside the cursor because column 80 is ambiguous: the cursor
// stands there both before the last cell is written and after it, and only in the second case does
// the next glyph go to the row below.
struct Effect {
  const char* name;
  CursorPosition start;
  std::string bytes;
  std::map<int, std::string> rows;
  CursorPosition cursor;
  bool wrapPending = false;
};

TEST(ScreenModelTest, EachByteHasItsEffect) {
  const std::string full = Times(80, 'a');
  // Some literals are split after a hex escape because the escape would swallow a following hex
  // digit: "\x0c" and "D" written together would be read as one escape, \x0cD. Where `rows` is
  // empty, the screen must be blank, as after the tab from column 73, which passes over columns 73
  // to 80 and leaves a wrap pending.
  const Effect effects[] = {
      {"glyphs advance the cursor", {1, 1}, "AB", {{1, "AB"}}, {1, 3}},
      {"bell writes nothing", {1, 1}, "A\aB", {{1, "AB"}}, {1, 3}},
      {"tab from column 1 to 9", {1, 1}, "\tX", {{1, Times(8, ' ') + "X"}}, {1, 10}},
      {"tab from column 2 to 9", {1, 1}, "A\tB", {{1, "A       B"}}, {1, 10}},
      {"tab from a stop to the next", {1, 1}, "ABCDEFGH\tX", {{1, "ABCDEFGH        X"}}, {1, 18}},
      {"tab near the end fills the row", {1, 73}, "\t", {}, {1, 80}, true},
      {"tab on a pending wrap",
       {1, 1},
       full + "\tX",
       {{1, full}, {2, Times(8, ' ') + "X"}},
       {2, 10}},
      {"line feed to column 1 of the next row", {1, 1}, "AB\nC", {{1, "AB"}, {2, "C"}}, {2, 2}},
      {"carriage return the same", {1, 1}, "AB\rC", {{1, "AB"}, {2, "C"}}, {2, 2}},
      {"11 homes the cursor", {5, 5}, "X\x0bY", {{1, "Y"}, {5, "    X"}}, {1, 2}},
      {"form feed clears and homes",
       {7, 3},
       "ABC\x0c"
       "D",
       {{1, "D"}},
       {1, 2}},
      {"form feed and line end: row 2", {7, 3}, "ABC\x0c\r", {}, {2, 1}},
      {"28 moves right",
       {1, 1},
       "A\x1c"
       "B",
       {{1, "A B"}},
       {1, 4}},
      {"28 in column 80 goes to the next row",
       {1, 80},
       "\x1c"
       "B",
       {{2, "B"}},
       {2, 2}},
      {"28 in column 80 of row 24 scrolls",
       {24, 79},
       "A\x1c"
       "B",
       {{23, Times(78, ' ') + "A"}, {24, "B"}},
       {24, 2}},
      {"29 moves left",
       {1, 1},
       "AB\x1d"
       "C",
       {{1, "AC"}},
       {1, 3}},
      {"29 in column 1 goes to the row above",
       {2, 1},
       "\x1d"
       "C",
       {{1, Times(79, ' ') + "C"}},
       {1, 80},
       true},
      {"29 at the top left stays", {1, 1}, "\x1d", {}, {1, 1}},
      {"30 moves up",
       {2, 1},
       "A\x1e"
       "B",
       {{1, " B"}, {2, "A"}},
       {1, 3}},
      {"30 on row 1 stays", {1, 4}, "\x1e", {}, {1, 4}},
      {"31 moves down",
       {1, 1},
       "A\x1f"
       "B",
       {{1, "A"}, {2, " B"}},
       {2, 3}},
      {"31 on row 24 stays", {24, 4}, "\x1f", {}, {24, 4}},
      {"other control bytes are glyphs",
       {1, 1},
       std::string("\x01\x08\x0e\x1a\x1b\x7f\xc9", 7),
       {{1, std::string("\x01\x08\x0e\x1a\x1b\x7f\xc9", 7)}},
       {1, 8}},
      {"80 characters leave a wrap pending", {1, 1}, full, {{1, full}}, {1, 80}, true},
      {"80 characters and a line end: one row", {1, 1}, full + "\r", {{1, full}}, {2, 1}},
      {"line feed on a pending wrap: one row", {1, 1}, full + "\n", {{1, full}}, {2, 1}},
      {"the 81st character wraps", {1, 1}, full + "b", {{1, full}, {2, "b"}}, {2, 2}},
      {"a line end on row 24 scrolls",
       {23, 1},
       "X\rY\rZ",
       {{22, "X"}, {23, "Y"}, {24, "Z"}},
       {24, 2}},
      {"a wrap on row 24 scrolls", {24, 1}, full + "b", {{23, full}, {24, "b"}}, {24, 2}},
      {"29 on a pending wrap: column 79",
       {1, 1},
       full + "\x1d"
              "Z",
       {{1, Times(78, 'a') + "Za"}},
       {1, 80}},
      {"home cancels a pending wrap", {1, 1}, full + "\x0bZ", {{1, "Z" + Times(79, 'a')}}, {1, 2}},
  };
  for (const Effect& effect : effects) {
    SCOPED_TRACE(effect.name);
    ScreenModel model(effect.start);
    model.Put(effect.bytes);
    EXPECT_EQ(Rows(model), effect.rows);
    EXPECT_EQ(model.Cursor().row, effect.cursor.row);
    EXPECT_EQ(model.Cursor().column, effect.cursor.column);
    EXPECT_EQ(model.WrapPending(), effect.wrapPending);
  }
}

TEST(ScreenModelTest, EraseLeftBlanksTheCellBeforeTheCursor) {
  ScreenModel model({2, 1});
  model.Put("--> AB");
  model.EraseLeft();
  // The six characters filled columns 1 to 6 and left the cursor in 7; erasing blanks column 6 and
  // puts the cursor there.
  EXPECT_EQ(Rows(model), (std::map<int, std::string>{{2, "--> A"}}));
  EXPECT_EQ(model.Cursor().column, 6);

  // A reply that wrapped: back over the row boundary.
  model.Put(Times(76, 'x'));
  // From column 6, 75 of the 76 characters fill row 2 up to column 80, and the last one lands in
  // column 1 of row 3.
  ASSERT_EQ(model.Cursor().row, 3);
  ASSERT_EQ(model.Cursor().column, 2);
  model.EraseLeft();
  EXPECT_EQ(model.Cursor().row, 3);
  EXPECT_EQ(model.Cursor().column, 1);
  // Nothing is left of the cursor on row 3, so this erase takes column 80 of row 2. Five
  // characters of the prompt and 74 of the x's remain.
  model.EraseLeft();
  EXPECT_EQ(model.Cursor().row, 2);
  EXPECT_EQ(model.Cursor().column, 80);
  EXPECT_EQ(model.Cell(2, 80), ' ');
  EXPECT_EQ(Rows(model)[2], "--> A" + Times(74, 'x'));

  // On a pending wrap the last cell of the row goes.
  ScreenModel pending({1, 1});
  pending.Put(Times(80, 'y'));
  // The cursor already stands on the last written cell, so it does not move: the cell is blanked
  // and the wrap is cancelled.
  pending.EraseLeft();
  EXPECT_FALSE(pending.WrapPending());
  EXPECT_EQ(pending.Cursor().column, 80);
  EXPECT_EQ(Rows(pending)[1], Times(79, 'y'));
}

TEST(ScreenModelTest, RecordsChangesForTheRenderer) {
  ScreenModel model({5, 3});
  model.ForgetChanges();
  EXPECT_FALSE(model.AnyChange());
  model.Put("ab");
  // Changed() takes a row from 1 but gives columns from 0, both ends included: "ab" in columns 3
  // and 4 is recorded as 2 to 3. A row without changes has `first` greater than `last`.
  EXPECT_EQ(model.Changed(5).first, 2);
  EXPECT_EQ(model.Changed(5).last, 3);
  EXPECT_GT(model.Changed(4).first, model.Changed(4).last);

  // The line end on the bottom row scrolls once, so the record of row 5 must now be found under
  // row 4, and row 5 takes over the empty one of row 6.
  model.MoveCursor({24, 1});
  model.Put("\r\a\a");
  EXPECT_EQ(model.Scrolls(), 1);
  EXPECT_EQ(model.Bells(), 2);
  EXPECT_EQ(model.Changed(4).first, 2);  // the changed cells moved up with their row
  EXPECT_GT(model.Changed(5).first, model.Changed(5).last);

  model.Put(
      "\x0c"
      "Q");
  EXPECT_TRUE(model.Cleared());
  // A clear makes earlier scrolls and changed cells irrelevant, so both are dropped; only the Q
  // written after it, in the first column, is recorded.
  EXPECT_EQ(model.Scrolls(), 0);
  EXPECT_GT(model.Changed(4).first, model.Changed(4).last);
  EXPECT_EQ(model.Changed(1).first, 0);

  for (int i = 0; i < 100; ++i) model.Put("\n");
  // From row 1, 23 line feeds reach row 24 and the other 77 scroll, yet the count stops at the
  // number of rows.
  EXPECT_EQ(model.Scrolls(), kRows);  // more scrolls look the same as a full one

  model.ForgetChanges();
  model.SetCursorVisible(false);
  // No cell has changed since the changes were forgotten, so hiding the cursor must count as a
  // change by itself.
  EXPECT_TRUE(model.AnyChange());
  EXPECT_FALSE(model.CursorVisible());
}

TEST(ScreenModelTest, ALargerScreenWrapsAndScrollsAtItsOwnSize) {
  ScreenModel model({132, 40}, {40, 1});
  EXPECT_EQ(model.Size(), (ScreenSize{132, 40}));
  model.Put("top\r");
  // A row as wide as the screen: the wrap waits, and the line end takes the next row.
  model.Put(Times(132, 'w'));
  EXPECT_TRUE(model.WrapPending());
  EXPECT_EQ(model.Cursor().column, 132);
  model.Put("\r");
  EXPECT_EQ(model.Cursor().row, 40);
  // One scroll came from the line end after "top" and one from that after the w's, so "top" has
  // moved from row 40 to 38 and the w's to 39. Filling the row did not scroll by itself.
  EXPECT_EQ(model.Scrolls(), 2);
  EXPECT_EQ(model.Cell(38, 1), 't');
  EXPECT_EQ(model.Cell(39, 132), 'w');
  // Past the last column the next glyph starts the next row; tabs stop at the row end.
  model.Put(Times(133, 'x') + "\t\t");
  EXPECT_EQ(model.Cell(38, 1), 'w');
  EXPECT_EQ(model.Cell(40, 1), 'x');
  // The 133rd x wraps to column 1 of row 40 and leaves the cursor in column 2; the two tabs then
  // go to columns 9 and 17.
  EXPECT_EQ(model.Cursor().column, 17);
  // 28 past the last column goes on at the next row; 29 from column 1 to the end above.
  model.MoveCursor({10, 132});
  model.Put("\x1c");
  EXPECT_EQ(model.Cursor().row, 11);
  EXPECT_EQ(model.Cursor().column, 1);
  model.Put("\x1d");
  EXPECT_EQ(model.Cursor().row, 10);
  EXPECT_EQ(model.Cursor().column, 132);
  // The window is the whole screen: a cursor move is clamped to it.
  model.MoveCursor({99, 999});
  EXPECT_EQ(model.Cursor().row, 40);
  EXPECT_EQ(model.Cursor().column, 132);
  // A screen is never smaller than the DOS screen, nor larger than a model is worth.
  EXPECT_EQ(ScreenModel({60, 20}, {1, 1}).Size(), (ScreenSize{kColumns, kRows}));
  // Width and height are limited separately: the 200 columns are kept while the 20 rows are raised
  // to the minimum.
  EXPECT_EQ(ScreenModel({200, 20}, {1, 1}).Size(), (ScreenSize{200, kRows}));
  EXPECT_EQ(ScreenModel::Fit({50000, 50000}),
            (ScreenSize{ScreenModel::kMostColumns, ScreenModel::kMostRows}));
}

TEST(ScreenModelTest, TakesANewSizeAtTheNextClear) {
  ScreenModel model({160, 48}, {48, 1});
  model.ResizeAtClear({100, 30});
  model.Put(Times(150, 'a'));  // laid out at the old size until the clear
  EXPECT_EQ(model.Size(), (ScreenSize{160, 48}));
  EXPECT_EQ(model.Cursor().row, 48);
  // At the coming width of 100 the 150 characters would have wrapped; column 151 shows that the
  // old width of 160 still holds.
  EXPECT_EQ(model.Cursor().column, 151);
  model.Put("\a\x0c" + Times(101, 'b'));
  EXPECT_EQ(model.Size(), (ScreenSize{100, 30}));
  EXPECT_TRUE(model.Cleared());
  EXPECT_EQ(model.Bells(), 1);  // what came before the clear still counts
  // The 101 characters follow the form feed in the same call, so the new width must apply at once:
  // 100 fill row 1 and the last one wraps to row 2.
  EXPECT_EQ(Rows(model), (std::map<int, std::string>{{1, Times(100, 'b')}, {2, "b"}}));
  EXPECT_EQ(model.Cursor().row, 2);
  EXPECT_EQ(model.Cursor().column, 2);
  // The size stays for the clears after it.
  model.Put("\x0c");
  // Clearing again without another ResizeAtClear must not bring back 160 by 48.
  EXPECT_EQ(model.Size(), (ScreenSize{100, 30}));
}

}  // namespace
}  // namespace tav
