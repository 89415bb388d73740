// The listing on the screen ("SCRN:"): the user's terminal.
#pragma once

#include <memory>

#include "platform/output_channel.h"

namespace tav {

class Terminal;

// The listing on `terminal`; without one (no /dev/tty), throws Failure("Device
// unavailable"). The listing shares the terminal's screen and cursor with the console.
std::unique_ptr<OutputChannel> OpenScreenChannel(Terminal& terminal);

}  // namespace tav
