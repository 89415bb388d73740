// How the classes of highlighted text look on a terminal: keywords bold, comments green,
// strings magenta, BASIC line numbers underlined. No background colour, so that a listing
// reads on a light and on a dark terminal alike.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "posix/screen/terminal_capabilities.h"
#include "text/highlight.h"

namespace tav {

struct HighlightLooks {
  static constexpr std::size_t kClasses = 5;
  // What turns each class's look on from the plain look; empty for the plain class and
  // where the terminal lacks the attribute.
  std::array<std::string, kClasses> on;
  std::string off;  // every attribute off (sgr0)
  // Classes that look alike share a number; the plain look is 0. The default: all plain.
  std::array<std::uint8_t, kClasses> looks{};

  std::uint8_t LookOf(Highlight c) const { return looks[static_cast<std::size_t>(c)]; }
  const std::string& On(Highlight c) const { return on[static_cast<std::size_t>(c)]; }
};

// Whether the terminal shows classes at all: 8 colours or more, setaf and sgr0. Any other
// terminal gets the plain picture, without even bold.
bool CanShowClasses(const TerminalCapabilities& caps);
// The looks on a terminal that CanShowClasses; without `colours` (NO_COLOR) comments and
// strings are plain, and keywords and line numbers keep bold and underline.
HighlightLooks LooksFor(const TerminalCapabilities& caps, bool colours);

}  // namespace tav
