/*
 * Reads the system clock as local calendar fields, to the nearest second.
 */
#include "posix/io/posix_clock.h"

#include <time.h>

namespace tav {

LocalTime PosixClock::Now() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  // Rounding comes before the conversion, so 23:59:59.5 carries into the next day.
  time_t seconds = now.tv_sec + (now.tv_nsec >= 500'000'000 ? 1 : 0);
  struct tm local;
  localtime_r(&seconds, &local);
  return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace tav
