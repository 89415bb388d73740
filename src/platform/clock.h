// The system clock, local time.
#pragma once

namespace tav {

struct LocalTime {
  int year = 0;
  int month = 0;  // 1-12
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // The local time now, rounded to the nearest second.
  virtual LocalTime Now() = 0;
};

}  // namespace tav
