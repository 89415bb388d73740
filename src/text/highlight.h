// The classes of highlighted source text: what the lexer finds in a line, what the engine
// hands the channel beside the text, and what the screen and the PDF draw. They know no
// lexer and no listing.
#pragma once

#include <cstdint>

namespace tav {

// One class per byte of a text (a UTF-8 character's bytes all take its class).
enum class Highlight : std::uint8_t {
  kPlain = 0,
  kKeyword,     // C keywords and directive names; BASIC keywords and built-in functions
  kComment,     // C comments; BASIC REM and ' to the end of the line
  kString,      // string and character literals; the <...> of #include
  kLineNumber,  // BASIC: the line's own number and the numbers a statement jumps to
};

// When the listing is highlighted (--highlight).
enum class HighlightMode { kAuto, kAlways, kNever };

}  // namespace tav
