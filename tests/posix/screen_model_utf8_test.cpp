// The screen model fed UTF-8: characters in cells, wide ones in two, marks with their
// character, invalid bytes as U+FFFD, and deferred wrap and scrolling as for bytes.
#include <gtest/gtest.h>

#include <string>

#include "posix/screen/screen_model.h"
#include "support/repeat.h"
#include "text/utf8_text.h"

namespace tav {
namespace {

using testing::Times;

constexpr int kColumns = ScreenModel::kColumns;

// A row as UTF-8 text: byte cells as ASCII, a wide character once (its right cell adds
// nothing), "|" for a right cell without its left one; trailing blanks trimmed.
std::string Row(const ScreenModel& model, int row) {
  std::string text;
  for (int c = 1; c <= kColumns; ++c) {
    const std::uint32_t value = model.CellValue(row, c);
    if (value == ScreenModel::kWideRight) {
      if (c == 1 || (model.CellValue(row, c - 1) & ScreenModel::kWide) == 0) text += '|';
      continue;
    }
    if (value < 256) {
      text += static_cast<char>(value);
    } else {
      AppendUtf8(value & ScreenModel::kCodeMask, text);
    }
    for (char32_t mark : model.CellMarks(row, c)) {
      if (mark != 0) AppendUtf8(mark, text);
    }
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void ExpectCursor(const ScreenModel& model, int row, int column) {
  EXPECT_EQ(model.Cursor().row, row);
  EXPECT_EQ(model.Cursor().column, column);
}

TEST(ScreenModelUtf8Test, CharactersTakeTheirCells) {
  ScreenModel model({1, 1});
  model.PutUtf8("caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 \xE2\x80\x94 \xF0\x9F\x98\x80!");
  EXPECT_EQ(Row(model, 1), "caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 \xE2\x80\x94 \xF0\x9F\x98\x80!");
  // c a f é blank 中(2) 文(2) blank — blank 😀(2) !
  EXPECT_EQ(model.CellValue(1, 4), ScreenModel::kCharacter | 0xE9);
  EXPECT_EQ(model.CellValue(1, 6), ScreenModel::kWide | 0x4E2D);
  EXPECT_EQ(model.CellValue(1, 7), ScreenModel::kWideRight);
  EXPECT_EQ(model.CellValue(1, 11), ScreenModel::kCharacter | 0x2014);
  EXPECT_EQ(model.CellValue(1, 13), ScreenModel::kWide | 0x1F600);
  ExpectCursor(model, 1, 16);
}

TEST(ScreenModelUtf8Test, MarksStayWithTheirCharacter) {
  ScreenModel model({1, 1});
  model.PutUtf8("e\xCC\x81\xCC\x88 \xE4\xB8\xAD\xCC\x81");
  EXPECT_EQ(model.CellMarks(1, 1), (ScreenModel::Marks{0x301, 0x308}));
  EXPECT_EQ(model.CellMarks(1, 3), (ScreenModel::Marks{0x301, 0}));  // on the wide one
  ExpectCursor(model, 1, 5);
  // A mark with no character before it on the row is not kept.
  model.MoveCursor({2, 1});
  model.PutUtf8("\xCC\x81x");
  EXPECT_EQ(Row(model, 2), "x");
}

TEST(ScreenModelUtf8Test, InvalidBytesAndUnprintableCharactersShowAsReplacement) {
  ScreenModel model({1, 1});
  model.PutUtf8(
      "a\xFF"
      "b\xC2\x85"
      "c\xED\xA0\x80");
  EXPECT_EQ(Row(model, 1),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD"
            "c\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(ScreenModelUtf8Test, ASequenceCutBetweenWritesIsJoined) {
  ScreenModel model({1, 1});
  model.PutUtf8("x\xE4\xB8");
  model.PutUtf8("\xADy");
  EXPECT_EQ(Row(model, 1), "x\xE4\xB8\xADy");
  // Cut, and then bytes of a single-byte text: the cut bytes are invalid.
  model.PutUtf8("\xE4\xB8");
  model.Put("z");
  EXPECT_EQ(Row(model, 1), "x\xE4\xB8\xADy\xEF\xBF\xBD\xEF\xBF\xBDz");
}

TEST(ScreenModelUtf8Test, AWideCharacterNeverStraddlesTheRowEnd) {
  ScreenModel model({1, 1});
  model.PutUtf8(Times("a", 79) + "\xE4\xB8\xAD");
  EXPECT_EQ(Row(model, 1), Times("a", 79));
  EXPECT_EQ(Row(model, 2), "\xE4\xB8\xAD");
  ExpectCursor(model, 2, 3);
  EXPECT_FALSE(model.WrapPending());
}

TEST(ScreenModelUtf8Test, AWideCharacterInTheLastTwoCellsDefersTheWrap) {
  ScreenModel model({1, 1});
  model.PutUtf8(Times("a", 78) + "\xE4\xB8\xAD");
  ExpectCursor(model, 1, 80);
  EXPECT_TRUE(model.WrapPending());
  model.Put("\r");  // the line end takes the row the wrap would have taken
  ExpectCursor(model, 2, 1);
  model.PutUtf8(Times("b", 78) + "\xE4\xB8\xAD" + "c");
  EXPECT_EQ(Row(model, 2), Times("b", 78) + "\xE4\xB8\xAD");
  EXPECT_EQ(Row(model, 3), "c");
}

TEST(ScreenModelUtf8Test, WideCharactersScrollWithTheirRow) {
  ScreenModel model({24, 1});
  model.PutUtf8(Times("\xE4\xB8\xAD", 40) + "x");
  EXPECT_EQ(Row(model, 23), Times("\xE4\xB8\xAD", 40));
  EXPECT_EQ(Row(model, 24), "x");
  EXPECT_EQ(model.Scrolls(), 1);
}

TEST(ScreenModelUtf8Test, WritingOverHalfAWideCharacterBlanksTheOtherHalf) {
  ScreenModel model({1, 1});
  model.PutUtf8("\xE4\xB8\xAD\xE6\x96\x87");
  model.MoveCursor({1, 2});
  model.Put("x");      // over the right half of the first
  model.PutUtf8("y");  // over the left half of the second
  EXPECT_EQ(Row(model, 1), " xy");
  model.PutUtf8("\xE4\xB8\xAD");
  model.MoveCursor({1, 5});
  model.EraseLeft();  // the right half of the wide character at 4 and 5
  EXPECT_EQ(Row(model, 1), " xy");
  EXPECT_EQ(model.CellValue(1, 4), static_cast<std::uint32_t>(' '));
}

}  // namespace
}  // namespace tav
