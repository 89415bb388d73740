// Characters of a UTF-8 text and the columns they take.
#include "text/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tav {
namespace {

// One byte sequence and what decoding from its first byte must give; the name also labels the
// test.
struct WidthCase {
  const char* name;
  std::string bytes;
  char32_t codePoint;
  std::size_t length;
  int width;
};

// A row shows as its name, not as the bytes of the structure.
void PrintTo(const WidthCase& c, std::ostream* os) {
  *os << c.name;
}

class WidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(WidthTest, DecodesAndMeasures) {
  const WidthCase& w = GetParam();
  const Utf8Char c = DecodeUtf8(w.bytes, 0);
  EXPECT_EQ(c.codePoint, w.codePoint);
  EXPECT_EQ(c.length, w.length);
  EXPECT_EQ(CharWidth(c), w.width);
}

constexpr char32_t kInvalid = Utf8Char::kInvalidByte;

// The invalid rows all expect length 1 and width 1. CutByTheEnd holds two bytes, E4 B8, of a
// three-byte character, yet only the first is consumed, so a caller stepping by length goes on at
// B8.
const WidthCase kCases[] = {WidthCase{"Ascii", "A", U'A', 1, 1},
                            WidthCase{"LatinSmallEAcute", "\xC3\xA9", 0xE9, 2, 1},
                            WidthCase{"EmDash", "\xE2\x80\x94", 0x2014, 3, 1},
                            WidthCase{"Cjk", "\xE4\xB8\xAD", 0x4E2D, 3, 2},
                            WidthCase{"Hangul", "\xED\x95\x9C", 0xD55C, 3, 2},
                            WidthCase{"FullwidthA", "\xEF\xBC\xA1", 0xFF21, 3, 2},
                            WidthCase{"Emoji", "\xF0\x9F\x98\x80", 0x1F600, 4, 2},
                            WidthCase{"CombiningAcute", "\xCC\x81", 0x301, 2, 0},
                            WidthCase{"ZeroWidthJoiner", "\xE2\x80\x8D", 0x200D, 3, 0},
                            WidthCase{"C1Control", "\xC2\x85", 0x85, 2, 1},
                            WidthCase{"InvalidByte", "\xFF", kInvalid, 1, 1},
                            WidthCase{"LoneContinuation", "\x80", kInvalid, 1, 1},
                            WidthCase{"Overlong", "\xC0\xAF", kInvalid, 1, 1},
                            WidthCase{"Surrogate", "\xED\xA0\x80", kInvalid, 1, 1},
                            WidthCase{"CutByTheEnd", "\xE4\xB8", kInvalid, 1, 1}};

// The name becomes part of the test's name, so GoogleTest needs it unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Characters, WidthTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8TextTest, EncodesEachCharacterOfTheTable) {
  for (const WidthCase& w : kCases) {
    // Invalid rows have no character to encode, so their bytes cannot be had back from the code
    // point.
    if (w.codePoint == kInvalid) continue;
    // The leading "<" proves that AppendUtf8 adds to the string and keeps what it held.
    std::string out = "<";
    AppendUtf8(w.codePoint, out);
    EXPECT_EQ(out, "<" + w.bytes) << w.name;
  }
}

TEST(Utf8TextTest, EveryCodePointEncodesToWhatDecodesToIt) {
  int mismatches = 0;
  // Ten mismatches end the loop, so a broken encoder does not flood the output with over a million
  // failures.
  for (char32_t code = 0; code <= 0x10FFFF && mismatches < 10; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;  // no character
    std::string bytes;
    AppendUtf8(code, bytes);
    // The shortest form is required: 0x7FF takes two bytes and 0x800 three, 0xFFFF three and
    // 0x10000 four.
    const std::size_t length = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    const Utf8Char c = DecodeUtf8(bytes, 0);
    if (bytes.size() != length || c.codePoint != code || c.length != length) {
      ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(code);
      ++mismatches;
    }
  }
}

TEST(Utf8TextTest, UnprintableCharactersAreTold) {
  // A C1 control is unprintable although the table above gives it width 1, so the width alone does
  // not tell.
  EXPECT_FALSE(CodePointPrintable(0x85));
  EXPECT_TRUE(CodePointPrintable(0xE9));
  EXPECT_TRUE(CodePointPrintable(0x4E2D));
}

}  // namespace
}  // namespace tav
