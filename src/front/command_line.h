// The command line: the words the shell gives, each classified, and what they ask for.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "front/prompt.h"

namespace tav {

// What one word of the command line is.
enum class WordKind {
  kIgnored,          // empty, or blanks only
  kOptions,          // "/" or "-" and option keys only: "/p", "/p/lc", "-w100"
  kNumber,           // digits right after a W, B or M key that had none
  kFileWithOptions,  // a name with option keys attached: "FOO.BAS/P"
  kFile,             // any other word; "-" is standard input
  kHelp,             // --help
  kVersion,          // --version
  kEndOfOptions,     // --: every later word is a file name
  kUnknownOption,    // any other word beginning with "-"
};

struct Word {
  WordKind kind = WordKind::kIgnored;
  std::string name;     // the file name as typed (kFile, kFileWithOptions)
  std::string options;  // the word's part of the option text: upper case, every key's "-"
                        // written as "/" (kOptions, kFileWithOptions, kNumber)
};

// Classifies every word; a word's kind may depend on the words before it.
std::vector<Word> ClassifyWords(const std::vector<std::string>& words);

// Whether `text` is nothing but option keys (H, NOL, P, LC, OFF, or W, B, M with digits or
// none, in any case), each written with its own "/" or "-". `lastWantsNumber` tells whether
// the last key is W, B or M without digits.
bool IsOptionKeys(std::string_view text, bool* lastWantsNumber = nullptr);

struct CommandLine {
  enum class Action { kList, kHelp, kVersion, kUnknownOption };
  Action action = Action::kList;
  std::vector<FileName> files;  // in the order given
  std::string optionText;       // the option words joined by spaces
  std::string unknownWord;      // kUnknownOption: the first such word
};

// What the words ask for: --help or --version anywhere (before --) wins over the rest,
// then an unknown option word; else the files to list with the option text.
CommandLine ReadCommandLine(const std::vector<std::string>& words);

// The answer to --help, --version or an unknown option word, which needs neither the
// terminal nor a listing: text for standard output and for standard error, and the exit code.
struct PlainAnswer {
  std::string output;
  std::string errors;
  int exitCode = 0;
};
std::optional<PlainAnswer> AnswerWithoutListing(const CommandLine& commandLine);

}  // namespace tav
