// The command line: the command tail and its split into file name and option text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "front/prompt.h"

namespace tav {

// The command tail as typed and upper-cased (both the same length, so that positions
// found in one hold in the other).
struct CommandText {
  std::string upper;
  std::string typed;
};

// Joins the arguments with single spaces, skips leading spaces, stops at a carriage
// return or NUL, keeps at most 126 characters.
CommandText FormCommandText(const std::vector<std::string>& arguments);

struct CommandSplit {
  FileName fileName;
  std::string optionText;  // upper case, leading and trailing spaces removed
};

// Whether the "/" at `slash` begins an option word: the text after it, up to the next
// space, "/" or the end, is H, NOL, P, LC or OFF, or W, B or M with only digits after.
bool BeginsOptionWord(std::string_view upper, std::size_t slash);

// The file name ends at the first space or at the first "/" that begins an option word.
CommandSplit SplitCommandText(const CommandText& command);

}  // namespace tav
