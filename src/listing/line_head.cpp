#include "listing/line_head.h"

#include <cstring>

#include "listing/numeric_field.h"

namespace tav {
namespace {

constexpr int kLineColumns = 5;
constexpr int kLevelColumns = 2;
constexpr std::string_view kSeparator = ": ";
constexpr std::string_view kContinuation = "       +: ";
// The widest prefix: two numbers in their "%" form, a blank and the separator.
constexpr std::size_t kWidestPrefix = 2 * kLongestNumberText + 1 + kSeparator.size();
// Far below the largest line number, so that a counted-up number always has room.
constexpr std::int64_t kLargestCounted = 1'000'000'000'000'000;

}  // namespace

LineHead::LineHead(int leftMargin, bool showNumbers)
    : margin_(static_cast<std::size_t>(leftMargin > 0 ? leftMargin : 0)),
      continued_(margin_, ' '),
      numbered_(margin_ + kWidestPrefix, ' ') {
  if (showNumbers) continued_ += kContinuation;
}

std::string_view LineHead::Numbered(std::int64_t lineNumber, std::int64_t levelNumber) {
  if (counting_ && lineNumber == lineNumber_ + 1 && levelNumber == levelNumber_) {
    // Decimal counting on the text, from its last digit. A carry out of the five columns
    // turns the number into its "%" form; one out of a "%" form moves the "%" left.
    char* const fieldStart = numbered_.data() + numbered_.size() - kSeparator.size() -
                             kLevelColumns - 1 - kLineColumns;
    char* digit = fieldStart + kLineColumns - 1;
    while (*digit == '9') *digit-- = '0';
    if (*digit == ' ' && digit >= fieldStart) {
      *digit = '1';
    } else if (*digit == ' ' || *digit == '%') {
      *digit = '1';
      *--digit = '%';
      numberStart_ = static_cast<std::size_t>(digit - numbered_.data());
    } else {
      ++*digit;
    }
    lineNumber_ = lineNumber;
    counting_ = lineNumber < kLargestCounted;
  } else {
    Format(lineNumber, levelNumber);
  }
  return std::string_view(numbered_).substr(numberStart_ - margin_);
}

void LineHead::Format(std::int64_t lineNumber, std::int64_t levelNumber) {
  char* end = numbered_.data() + numbered_.size();
  // A number wider than before left its digits in what is now margin: blanks again.
  std::memset(numbered_.data(), ' ', numbered_.size());
  std::memcpy(end - kSeparator.size(), kSeparator.data(), kSeparator.size());
  char* start = PutRightAligned(levelNumber, kLevelColumns, end - kSeparator.size());
  const bool levelFits = start == end - kSeparator.size() - kLevelColumns;
  *--start = ' ';
  char* lineStart = PutRightAligned(lineNumber, kLineColumns, start);
  numberStart_ = static_cast<std::size_t>(lineStart - numbered_.data());
  lineNumber_ = lineNumber;
  levelNumber_ = levelNumber;
  counting_ = levelFits && lineNumber >= 0 && lineNumber < kLargestCounted;
}

}  // namespace tav
