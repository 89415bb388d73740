#include "listing/line_head.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "listing/numeric_field.h"

namespace tav {
namespace {

// One numbered head, as a listing line takes it: read, then counted up for the next.
std::string Numbered(LineHead& head, std::int64_t line, std::int64_t level) {
  std::string text(head.Numbered(line, level));
  head.CountUp();
  return text;
}

std::string Continued(const LineHead& head) {
  return std::string(head.Continued());
}

// The head as the listing defines it, put together from the formatted numbers.
std::string Expected(int margin, std::int64_t line, std::int64_t level) {
  return std::string(margin, ' ') + std::string(RightAligned(line, 5).View()) + " " +
         std::string(RightAligned(level, 2).View()) + ": ";
}

TEST(LineHeadTest, CountsUpLikeFormattingEveryNumber) {
  // Runs of consecutive numbers across every change of width, and the jumps between them.
  struct Run {
    std::int64_t first;
    std::int64_t count;
  };
  const std::vector<Run> runs = {{1, 120000}, {999990, 20}, {9999999, 3},
                                 {42, 5},     {0, 3},       {-3, 5},
                                 {99999, 2},  {1, 2},       {999999999999999990, 15},
                                 {7, 1}};
  for (int margin : {0, 1, 10}) {
    LineHead head(margin, true);
    for (const Run& run : runs) {
      for (std::int64_t line = run.first; line < run.first + run.count; ++line) {
        ASSERT_EQ(Numbered(head, line, 0), Expected(margin, line, 0))
            << "margin " << margin << ", line " << line;
      }
    }
  }
}

TEST(LineHeadTest, FollowsTheLevelNumber) {
  LineHead head(2, true);
  const std::int64_t levels[] = {0, 0, 5, 5, 99, 100, 100, -1, -10, 0};
  std::int64_t line = 99997;
  for (std::int64_t level : levels) {
    EXPECT_EQ(Numbered(head, line, level), Expected(2, line, level)) << "level " << level;
    ++line;
  }
}

TEST(LineHeadTest, ContinuationsAndUnnumberedLines) {
  EXPECT_EQ(Continued(LineHead(3, true)), "          +: ");
  EXPECT_EQ(Continued(LineHead(3, false)), "   ");
  EXPECT_EQ(Continued(LineHead(0, false)), "");
}

}  // namespace
}  // namespace tav
