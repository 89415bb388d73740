// How far a UTF-8 text reaches in columns, found 64 bytes at a time, against the text taken
// one character at a time (DecodeUtf8 and CharWidth).
#include "text/utf8_columns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tav {
namespace {

// The reach taken one character at a time: a character goes in when its columns end by
// `width`; ASCII, invalid bytes and cut sequences are a column a byte.
Utf8Reach ReachOneByOne(std::string_view text, std::int64_t columns, std::int64_t width) {
  std::size_t at = 0;
  while (at < text.size()) {
    const Utf8Char c = DecodeUtf8(text, at);
    if (columns + CharWidth(c) > width) break;
    columns += CharWidth(c);
    at += c.length;
  }
  return {at, columns};
}

// The whole text's columns, and its reach at widths around them and at a few below.
void ExpectReach(const std::string& text) {
  const Utf8Reach all = ReachOneByOne(text, 0, INT64_MAX);
  const Utf8Reach counted = ReachUtf8Columns(text, 0, INT64_MAX);
  ASSERT_EQ(counted.end, text.size()) << testing::PrintToString(text);
  ASSERT_EQ(counted.columns, all.columns) << testing::PrintToString(text);
  for (std::int64_t width : {all.columns + 1, all.columns, all.columns - 1, all.columns / 2,
                             std::int64_t{0}, std::int64_t{70}, std::int64_t{7}}) {
    for (std::int64_t start : {0, 3}) {
      const Utf8Reach expected = ReachOneByOne(text, start, width);
      const Utf8Reach reach = ReachUtf8Columns(text, start, width);
      ASSERT_EQ(reach.end, expected.end)
          << testing::PrintToString(text) << " width " << width << " from " << start;
      ASSERT_EQ(reach.columns, expected.columns)
          << testing::PrintToString(text) << " width " << width << " from " << start;
    }
  }
}

// Every code point, at every offset of the 64 bytes looked at together: alone, across the
// end of a look, and at the text's end.
TEST(Utf8ColumnsTest, EveryCodePointAtEveryOffset) {
  for (char32_t code = 0x80; code <= 0x10FFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    std::string character;
    AppendUtf8(code, character);
    // Offsets vary with the code point, so that each kind of character meets every one.
    const std::size_t offset = code % 67;
    const std::string text = std::string(offset, 'a') + character + "b" + character;
    const std::int64_t width = CharWidth(DecodeUtf8(character, 0));
    ASSERT_EQ(ReachUtf8Columns(text, 0, INT64_MAX).columns,
              static_cast<std::int64_t>(offset) + 1 + 2 * width)
        << "U+" << std::hex << static_cast<std::uint32_t>(code);
    if (code < 0x3000 || code % 97 == 0) {
      ExpectReach(text);
      ExpectReach(std::string(64 - character.size() + code % 4, 'x') + character + "y");
    }
  }
}

// Bytes that make no character, or a character cut short, and marks, wherever they fall.
TEST(Utf8ColumnsTest, InvalidAndCutSequencesAndMarksAnywhere) {
  const std::string pieces[] = {
      "\x80",
      "\xBF",
      "\xC0\xAF",
      "\xC1\xBF",
      "\xC2",
      "\xE0\x80\x80",
      "\xE0\x9F\xBF",
      "\xED\xA0\x80",
      "\xED\xBF\xBF",
      "\xF0\x8F\xBF\xBF",
      "\xF4\x90\x80",
      "\xF5\x80",
      "\xFF",
      "\xE4\xB8",
      "\xF0\x9F\x98",
      "\xC3\xA9",
      "\xCC\x81",
      "\xE4\xB8\xAD",
      "\xF0\x9F\x98\x80",
      "\xE2\x80\x8B",
      "\xCE\xA9",
      "\xD6\x91",
      "a",
      " ",
      "\t",
  };
  std::uint64_t state = 88172645463325252u;
  auto below = [&](std::uint64_t n) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state % n;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string text(below(70), 'q');
    const std::size_t count = below(40);
    for (std::size_t i = 0; i < count; ++i) text += pieces[below(std::size(pieces))];
    ExpectReach(text);
  }
}

TEST(Utf8ColumnsTest, TheTextsOfAListing) {
  ExpectReach("");
  ExpectReach(std::string(300, 'a'));
  ExpectReach(
      "    x = 1; /* caf\xC3\xA9 \xE2\x80\x94 na\xC3\xAFve fa\xC3\xA7"
      "ade */");
  ExpectReach("/* \xE4\xB8\xAD\xE6\x96\x87\xE6\xB3\xA8\xE9\x87\x8A */ " + std::string(100, 'z'));
  // A wide character that would end past the width stays out; marks after the last
  // character in go with it.
  EXPECT_EQ(ReachUtf8Columns("ab\xE4\xB8\xAD", 0, 3).end, 2u);
  EXPECT_EQ(ReachUtf8Columns("abe\xCC\x81\xCC\x81x", 0, 3).end, 7u);
  EXPECT_EQ(ReachUtf8Columns("caf\xC3\xA9", 0, 100).columns, 4);
  EXPECT_EQ(ReachUtf8Columns("caf\xC3\xA9", 10, 100).columns, 14);
}

}  // namespace
}  // namespace tav
