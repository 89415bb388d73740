// The listing on the screen ("SCRN:"): the user's terminal.
#pragma once

#include <memory>

#include "platform/output_channel.h"

namespace tav {

// Opens the terminal for the listing; without one, throws Failure("Device unavailable").
// The listing shares the terminal's screen and cursor with the console.
std::unique_ptr<OutputChannel> OpenScreenChannel();

}  // namespace tav
