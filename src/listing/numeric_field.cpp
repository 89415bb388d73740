#include "listing/numeric_field.h"

#include <cstring>

namespace tav {
namespace {

// "00" to "99": two digits per division halve the chain of divisions for a line number.
constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546"
    "4748495051525354555657585960616263646566676869707172737475767778798081828384858687888990919293"
    "949596979899";

}  // namespace

NumberText RightAligned(std::int64_t value, int width) {
  NumberText out;
  std::uint64_t magnitude =
      value < 0 ? static_cast<std::uint64_t>(-(value + 1)) + 1 : static_cast<std::uint64_t>(value);
  int pos = sizeof out.text_;
  while (magnitude >= 100) {
    pos -= 2;
    std::memcpy(out.text_ + pos, kDigitPairs + 2 * (magnitude % 100), 2);
    magnitude /= 100;
  }
  if (magnitude >= 10) {
    pos -= 2;
    std::memcpy(out.text_ + pos, kDigitPairs + 2 * magnitude, 2);
  } else {
    out.text_[--pos] = static_cast<char>('0' + magnitude);
  }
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
