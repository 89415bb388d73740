// The two lexers behind Lexer, each a single pass over one line that first marks the whole
// line plain and then marks what is not.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/highlight.h"

namespace tav::lexing {

// C: classes one line that begins in the state `carried` (0 at a file's start) and returns
// the state it ends in: inside a block comment, a literal or `//` comment continued by a
// backslash, or a directive continued so.
std::uint32_t ClassifyCLine(std::string_view text, Highlight* classes, std::uint32_t carried);

// BASIC: classes one line; nothing goes on to the next.
void ClassifyBasicLine(std::string_view text, Highlight* classes);

}  // namespace tav::lexing
