// Numbers in fixed-width fields, formatted without iostreams.
#pragma once

#include <cstdint>
#include <string_view>

namespace tav {

// Holds the text of one formatted number; the view stays valid while the object lives.
class NumberText {
 public:
  std::string_view View() const { return {text_ + start_, sizeof text_ - start_}; }

 private:
  friend NumberText RightAligned(std::int64_t value, int width);
  friend NumberText TwoDigit(std::int64_t value);
  // Blank from the start, so that padding a field only moves its start.
  char text_[24] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                    ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  int start_ = sizeof text_;
};

// `value` right-aligned in `width` columns, padded with spaces; a number too wide for the
// field is written whole after a "%" ("%1000" for 1000 in 3 columns).
NumberText RightAligned(std::int64_t value, int width);

// "0" and one digit for 0 to 9, else the value right-aligned in 2 columns.
NumberText TwoDigit(std::int64_t value);

}  // namespace tav
