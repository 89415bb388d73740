// The start of every listing line: the left margin, then the number prefix.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace tav {

// Keeps the head of a listing line put together between lines, so that each line writes
// it in one piece: the margin's blanks, then "NNNNN LL: " for the first segment of a
// source line or "       +: " for a continuation (or nothing more when lines are not
// numbered). Source lines are numbered one after the other, so after each numbered head
// the number is counted up in place, ready for the next line; only a number that does
// not follow the last one is formatted again. Both heads have kTextRoom readable bytes
// after them.
class LineHead {
 public:
  LineHead(int leftMargin, bool showNumbers);
  LineHead(const LineHead&) = delete;
  LineHead& operator=(const LineHead&) = delete;

  // The head of the first segment of line `lineNumber` at level `levelNumber`. Once it
  // is written, CountUp readies the head of the next line.
  std::string_view Numbered(std::int64_t lineNumber, std::int64_t levelNumber) {
    if (lineNumber != nextNumber_ || levelNumber != levelNumber_) [[unlikely]] {
      Format(lineNumber, levelNumber);
    }
    return numberedHead_;
  }
  // Counted up after the head is copied, so that the copy never waits for the new digit.
  void CountUp() {
    if (nextNumber_ != kNoNumber && *lastDigit_ != '9') [[likely]] {
      ++*lastDigit_;
      ++nextNumber_;
    } else {
      CountUpWithCarry();
    }
  }
  // The head of a continuation segment, or of any segment when lines are not numbered.
  std::string_view Continued() const { return continued_; }

 private:
  static constexpr std::int64_t kNoNumber = std::numeric_limits<std::int64_t>::min();

  void Format(std::int64_t lineNumber, std::int64_t levelNumber);
  void CountUpWithCarry();

  std::size_t margin_;
  std::string continued_;
  std::string numbered_;  // margin, then room for the widest prefix
  char* fieldStart_;      // the five columns of the line number in `numbered_`
  char* lastDigit_;
  std::string_view numberedHead_;
  std::int64_t nextNumber_ = kNoNumber;  // the line number `numbered_` holds, if any
  std::int64_t levelNumber_ = 0;
};

}  // namespace tav
