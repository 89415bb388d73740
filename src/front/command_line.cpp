#include "front/command_line.h"

namespace tav {
namespace {

constexpr std::size_t kLongestCommandText = 126;

std::string_view TrimSpaces(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace

CommandText FormCommandText(const std::vector<std::string>& arguments) {
  std::string joined;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += arguments[i];
  }
  std::size_t end = joined.find_first_of(std::string_view("\r\0", 2));
  if (end != std::string::npos) joined.resize(end);
  std::size_t start = joined.find_first_not_of(' ');
  CommandText command;
  if (start != std::string::npos) {
    command.typed = joined.substr(start, kLongestCommandText);
  }
  command.upper = UpperCase(command.typed);
  return command;
}

bool BeginsOptionWord(std::string_view upper, std::size_t slash) {
  std::size_t end = upper.find_first_of(" /", slash + 1);
  std::string_view word = upper.substr(
      slash + 1, end == std::string_view::npos ? std::string_view::npos : end - slash - 1);
  if (word == "H" || word == "NOL" || word == "P" || word == "LC" || word == "OFF") return true;
  if (word.empty() || (word[0] != 'W' && word[0] != 'B' && word[0] != 'M')) return false;
  return word.find_first_not_of("0123456789", 1) == std::string_view::npos;
}

CommandSplit SplitCommandText(const CommandText& command) {
  const std::string& upper = command.upper;
  std::size_t cut = upper.find(' ');
  for (std::size_t slash = upper.find('/'); slash != std::string::npos && slash < cut;
       slash = upper.find('/', slash + 1)) {
    if (BeginsOptionWord(upper, slash)) {
      cut = slash;
      break;
    }
  }
  CommandSplit split;
  if (cut == std::string::npos) cut = upper.size();
  split.fileName = FileName{upper.substr(0, cut), command.typed.substr(0, cut)};
  split.optionText = std::string(TrimSpaces(std::string_view(upper).substr(cut)));
  return split;
}

}  // namespace tav
