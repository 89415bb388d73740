// The command line: the words the shell gives, each classified, and what they ask for.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "front/prompt.h"
#include "front/unix_options.h"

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
  kUnixOption,       // --tabs=4, --pages 2-3, --landscape: no part of the option text
  kUnixValue,        // the word after a Unix option written without "=" that takes one
  kUnknownOption,    // any other word beginning with "-"
};

struct Word {
  WordKind kind = WordKind::kIgnored;
  std::string name;     // the file name as typed (kFile, kFileWithOptions)
  std::string options;  // the word's part of the option text: upper case, every key's "-"
                        // written as "/" (kOptions, kFileWithOptions, kNumber)
  // kUnixOption: the word as typed, and the next word when it is the option's value
  std::string unixOption;
  std::optional<std::string> unixValue;
};

// Classifies every word; a word's kind may depend on the words before it.
std::vector<Word> ClassifyWords(const std::vector<std::string>& words);

// Whether `text` is nothing but option keys (H, NOL, P, LC, OFF, or W, B, M with digits or
// none, in any case), each written with its own "/" or "-". `lastWantsNumber` tells whether
// the last key is W, B or M without digits.
bool IsOptionKeys(std::string_view text, bool* lastWantsNumber = nullptr);

struct CommandLine {
  enum class Action { kList, kHelp, kVersion, kUnknownOption, kRefusedValue };
  Action action = Action::kList;
  std::vector<FileName> files;  // in the order given
  std::string optionText;       // the option words joined by spaces
  UnixOptions unixOptions;      // the last of each Unix option
  std::string unknownWord;      // kUnknownOption: the first such word
  std::string refusal;          // kRefusedValue: the line for standard error
};

// What the words ask for: --help or --version anywhere (before --) wins over the rest,
// then the first unknown option word or Unix option value not allowed; else the files to
// list with the option text and the Unix options.
CommandLine ReadCommandLine(const std::vector<std::string>& words);

// The answer to --help, --version, an unknown option word or a refused value, which needs neither
// the terminal nor a listing: text for standard output and for standard error, and the exit code.
struct PlainAnswer {
  std::string output;
  std::string errors;
  int exitCode = 0;
};
std::optional<PlainAnswer> AnswerWithoutListing(const CommandLine& commandLine);

}  // namespace tav
