/*
 * Checks the fixed-width number texts used in listings: right-aligned with blanks or two digits
 * with a leading zero, and a % followed by the whole number when it does not fit.
 */
#include "listing/numeric_field.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tav {
namespace {

// The minus sign takes a column too: -5 fits in three, while -50 overflows two and becomes "%-50".
TEST(NumericFieldTest, RightAlignedPadsOrMarksOverflow) {
  struct Row {
    std::int64_t value;
    int width;
    const char* expected;
  } rows[] = {
      {7, 5, "    7"},
      {99999, 5, "99999"},
      {100000, 5, "%100000"},
      {1, 3, "  1"},
      {1000, 3, "%1000"},
      {0, 2, " 0"},
      {-5, 3, " -5"},
      {-50, 2, "%-50"},
      {1991, 4, "1991"},
      {32768, 5, "32768"},
      {12345678901LL, 5, "%12345678901"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    EXPECT_EQ(RightAligned(row.value, row.width).View(), row.expected);
  }
}

TEST(NumericFieldTest, TwoDigitHasLeadingZeroBelowTen) {
  EXPECT_EQ(TwoDigit(0).View(), "00");
  EXPECT_EQ(TwoDigit(9).View(), "09");
  EXPECT_EQ(TwoDigit(10).View(), "10");
  EXPECT_EQ(TwoDigit(62).View(), "62");
  EXPECT_EQ(TwoDigit(100).View(), "%100");
}

TEST(NumericFieldTest, RightAlignedAgreesWithDecimalTextOverAWideRange) {
  auto expected = [](std::int64_t value, std::size_t width) {
    std::string digits = std::to_string(value);
    return digits.size() > width ? "%" + digits : std::string(width - digits.size(), ' ') + digits;
  };
  // Steps of 1 up to 1100, then of 997, cross from five digits to six without testing each value.
  for (std::int64_t value = -1100; value < 1200000; value += value < 1100 ? 1 : 997) {
    ASSERT_EQ(RightAligned(value, 5).View(), expected(value, 5)) << value;
  }
  // INT64_MIN has no positive counterpart in 64 bits, so plainly negating it would overflow.
  for (std::int64_t value : {INT64_MIN, INT64_MIN + 1, INT64_MAX, std::int64_t{1} << 40}) {
    EXPECT_EQ(RightAligned(value, 5).View(), expected(value, 5));
  }
}

}  // namespace
}  // namespace tav
