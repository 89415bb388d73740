// The start of every listing line: the left margin, then the number prefix.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tav {

// Keeps the head of a listing line put together between lines, so that each line writes
// it in one piece: the margin's blanks, then "NNNNN LL: " for the first segment of a
// source line or "       +: " for a continuation (or nothing more when lines are not
// numbered). Source lines are numbered one after the other, so the number is counted up
// in place; only a number that does not follow the last one, or that no longer fits its
// field, is formatted again.
class LineHead {
 public:
  LineHead(int leftMargin, bool showNumbers);

  // The head of the first segment of line `lineNumber` at level `levelNumber`.
  std::string_view Numbered(std::int64_t lineNumber, std::int64_t levelNumber);
  // The head of a continuation segment, or of any segment when lines are not numbered.
  std::string_view Continued() const { return continued_; }

 private:
  void Format(std::int64_t lineNumber, std::int64_t levelNumber);

  std::size_t margin_;
  std::string continued_;
  std::string numbered_;  // margin, then room for the widest prefix
  std::size_t numberStart_ = 0;  // where the line number's text begins in `numbered_`
  std::int64_t lineNumber_ = 0;
  std::int64_t levelNumber_ = 0;
  bool counting_ = false;  // the line number can be counted up in place
};

}  // namespace tav
