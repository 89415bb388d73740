// The system clock in local time (TZ honoured).
#pragma once

#include "platform/clock.h"

namespace tav {

class PosixClock final : public Clock {
 public:
  LocalTime Now() override;
};

}  // namespace tav
