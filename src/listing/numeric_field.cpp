#include "listing/numeric_field.h"

namespace tav {

NumberText RightAligned(std::int64_t value, int width) {
  NumberText out;
  std::uint64_t magnitude =
      value < 0 ? static_cast<std::uint64_t>(-(value + 1)) + 1 : static_cast<std::uint64_t>(value);
  int pos = sizeof out.text_;
  do {
    out.text_[--pos] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) out.text_[--pos] = '-';
  int length = static_cast<int>(sizeof out.text_) - pos;
  if (length > width) {
    out.text_[--pos] = '%';
  } else if (length < width) {
    pos = static_cast<int>(sizeof out.text_) - width;
  }
  out.start_ = pos;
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
