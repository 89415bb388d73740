// Numbers in fixed-width fields, formatted without iostreams.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tav {

// Holds the text of one formatted number; the view stays valid while the object lives.
class NumberText {
 public:
  std::string_view View() const { return {text_ + start_, sizeof text_ - start_}; }

 private:
  friend NumberText RightAligned(std::int64_t value, int width);
  friend NumberText TwoDigit(std::int64_t value);
  char text_[24];
  int start_ = sizeof text_;
};

// `value` right-aligned in `width` columns, padded with spaces; a number too wide for the
// field is written whole after a "%" ("%1000" for 1000 in 3 columns). `width` is at most 24.
NumberText RightAligned(std::int64_t value, int width);

// The longest text of a number too wide for its field: "%", a sign and 19 digits.
inline constexpr int kLongestNumberText = 21;

// "00" to "99": two digits per division halve the chain of divisions for a line number.
inline constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546"
    "4748495051525354555657585960616263646566676869707172737475767778798081828384858687888990919293"
    "949596979899";

// Writes the RightAligned text of `value` so that it ends just before `end`, and returns
// where it begins; max(width, kLongestNumberText) bytes before `end` must be writable.
// Inline, so that the number prefix of every listing line is put together in place.
inline char* PutRightAligned(std::int64_t value, int width, char* end) {
  // Blank the field first: the digits then overwrite its end.
  std::memset(end - width, ' ', static_cast<std::size_t>(width));
  std::uint64_t magnitude =
      value < 0 ? static_cast<std::uint64_t>(-(value + 1)) + 1 : static_cast<std::uint64_t>(value);
  char* p = end;
  while (magnitude >= 100) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * (magnitude % 100), 2);
    magnitude /= 100;
  }
  if (magnitude >= 10) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * magnitude, 2);
  } else {
    *--p = static_cast<char>('0' + magnitude);
  }
  if (value < 0) *--p = '-';
  if (end - p > width) {
    *--p = '%';
    return p;
  }
  return end - width;
}

// "0" and one digit for 0 to 9, else the value right-aligned in 2 columns.
NumberText TwoDigit(std::int64_t value);

// A date and time as the listing shows them: "MM-DD-YYYY", `between`, "HH:MM:SS".
std::string DateAndTime(std::int64_t month, std::int64_t day, std::int64_t year,
                        std::string_view between, std::int64_t hour, std::int64_t minute,
                        std::int64_t second);

}  // namespace tav
