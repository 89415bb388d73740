#include "listing/numeric_field.h"

namespace tav {

NumberText RightAligned(std::int64_t value, int width) {
  NumberText out;
  char* end = out.text_ + sizeof out.text_;
  out.start_ = static_cast<int>(PutRightAligned(value, width, end) - out.text_);
  return out;
}

NumberText TwoDigit(std::int64_t value) {
  if (value < 0 || value > 9) return RightAligned(value, 2);
  NumberText out;
  out.text_[sizeof out.text_ - 1] = static_cast<char>('0' + value);
  out.text_[sizeof out.text_ - 2] = '0';
  out.start_ = sizeof out.text_ - 2;
  return out;
}

}  // namespace tav
