// The platform services the front end and the engine work through.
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

// Ends the program normally from wherever it is thrown (help, "ERROR 2:", break at the
// prompt); RunLister catches it, so destructors close files and restore the terminal.
struct EndProgram {
  int exitCode = 0;
};

}  // namespace tav
