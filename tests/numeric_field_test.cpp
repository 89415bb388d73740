/*
 * Checks number formatting for fixed-width columns: RightAligned pads with blanks on the left,
 * TwoDigit with a zero. A value too wide for its field is not cut but comes out whole behind a
 * percent sign.
 */
#include "listing/numeric_field.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

// The minus sign takes a column: -5 fits width 3, while -50 overflows width 2.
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

}  // namespace
}  // namespace tav
