/*
 * Formats numbers backwards from the end of a fixed buffer, so that a NumberText's view is the
 * buffer's tail; DateAndTime joins such fields into one string.
 */
#include "listing/numeric_field.h"

namespace tav {

NumberText RightAligned(std::int64_t value, int width) {
  NumberText out;
  char* end = out.text_ + sizeof out.text_;
  // Kept as an offset, not a pointer, so that a copied NumberText views its own characters.
  out.start_ = static_cast<int>(PutRightAligned(value, width, end) - out.text_);
  return out;
}

NumberText TwoDigit(std::int64_t value) {
  // Only one digit needs the zero: 12 fills both columns, and 123 comes out as "%123".
  if (value < 0 || value > 9) return RightAligned(value, 2);
  NumberText out;
  out.text_[sizeof out.text_ - 1] = static_cast<char>('0' + value);
  out.text_[sizeof out.text_ - 2] = '0';
  out.start_ = sizeof out.text_ - 2;
  return out;
}

std::string DateAndTime(std::int64_t month, std::int64_t day, std::int64_t year,
                        std::string_view between, std::int64_t hour, std::int64_t minute,
                        std::int64_t second) {
  std::string text(TwoDigit(month).View());
  text += '-';
  text += TwoDigit(day).View();
  text += '-';
  text += RightAligned(year, 4).View();
  text += between;
  text += TwoDigit(hour).View();
  text += ':';
  text += TwoDigit(minute).View();
  text += ':';
  text += TwoDigit(second).View();
  return text;
}

}  // namespace tav
