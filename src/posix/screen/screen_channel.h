// The listing on the screen ("SCRN:"): the user's terminal.
#pragma once

#include <memory>

#include "platform/output_channel.h"
#include "text/highlight.h"

namespace tav {

class Terminal;

// The listing on `terminal`; without one (no /dev/tty), throws Failure("Device
// unavailable"). The listing shares the terminal's screen and cursor with the console.
// Its text is highlighted unless `mode` is never, where the terminal can show it; with
// `noColor` (NO_COLOR set and not empty) and `mode` auto, without colours.
std::unique_ptr<OutputChannel> OpenScreenChannel(Terminal& terminal, HighlightMode mode,
                                                 bool noColor);

}  // namespace tav
