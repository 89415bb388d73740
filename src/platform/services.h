// The platform services of one run, as the front end receives them.
#pragma once

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/devices.h"
#include "platform/keyboard.h"

namespace tav {

struct Services {
  Console& console;
  Keyboard& keyboard;
  Clock& clock;
  Devices& devices;
};

}  // namespace tav
