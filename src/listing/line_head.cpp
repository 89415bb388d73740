#include "listing/line_head.h"

#include <cstring>

#include "listing/numeric_field.h"
#include "text/text_room.h"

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
  // Both heads are copied in whole 64-byte moves (OutputChannel::CopyLine<true>).
  continued_.reserve(continued_.size() + kTextRoom);
  numbered_.reserve(numbered_.size() + kTextRoom);
  fieldStart_ =
      numbered_.data() + numbered_.size() - kSeparator.size() - kLevelColumns - 1 - kLineColumns;
  lastDigit_ = fieldStart_ + kLineColumns - 1;
}

void LineHead::Format(std::int64_t lineNumber, std::int64_t levelNumber) {
  char* end = numbered_.data() + numbered_.size();
  // A number wider than before left its digits in what is now margin: blanks again.
  std::memset(numbered_.data(), ' ', numbered_.size());
  std::memcpy(end - kSeparator.size(), kSeparator.data(), kSeparator.size());
  char* start = PutRightAligned(levelNumber, kLevelColumns, end - kSeparator.size());
  const bool levelFits = start == end - kSeparator.size() - kLevelColumns;
  *--start = ' ';
  char* numberStart = PutRightAligned(lineNumber, kLineColumns, start);
  numberedHead_ = std::string_view(numberStart - margin_,
                                   static_cast<std::size_t>(end - numberStart) + margin_);
  levelNumber_ = levelNumber;
  // Counting up needs the line number in its usual place, and room to grow.
  const bool counting = levelFits && lineNumber >= 0 && lineNumber < kLargestCounted;
  nextNumber_ = counting ? lineNumber : kNoNumber;
}

void LineHead::CountUpWithCarry() {
  if (nextNumber_ == kNoNumber || nextNumber_ + 1 >= kLargestCounted) {
    nextNumber_ = kNoNumber;
    return;
  }
  // Decimal counting on the text, from its last digit. A carry out of the five columns
  // turns the number into its "%" form; one out of a "%" form moves the "%" left.
  char* digit = lastDigit_;
  while (*digit == '9') *digit-- = '0';
  if (*digit == ' ' && digit >= fieldStart_) {
    *digit = '1';
  } else if (*digit == ' ' || *digit == '%') {
    *digit = '1';
    *--digit = '%';
    const char* end = numbered_.data() + numbered_.size();
    numberedHead_ =
        std::string_view(digit - margin_, static_cast<std::size_t>(end - digit) + margin_);
  } else {
    ++*digit;
  }
  ++nextNumber_;
}

}  // namespace tav
