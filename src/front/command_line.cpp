/*
 * Sorts command-line words into kinds, then folds them into a list of files, one option text and
 * an action. ClassifyWords looks only at spelling and neighbouring words, and ReadCommandLine
 * gives the sorted words their effect. AnswerWithoutListing then turns an action other than a
 * listing into the text and exit code to give back. DOS-style keys are passed on as text, while
 * Unix options are applied one by one as they are met.
 */
#include "front/command_line.h"

#include "front/usage.h"

namespace tav {
namespace {

constexpr int kUsageExitCode = 2;

bool IsSeparator(char c) {
  return c == '/' || c == '-';
}

bool IsDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsBlank(std::string_view word) {
  return word.find_first_not_of(" \t") == std::string_view::npos;
}

// One key without its separator, upper case. `wantsNumber`: W, B or M without digits.
bool IsKey(std::string_view key, bool& wantsNumber) {
  // Cleared on each call, so after a chain only the last key counts: "/W/H" wants no number,
  // "/H/W" does.
  wantsNumber = false;
  if (key == "H" || key == "NOL" || key == "P" || key == "LC" || key == "OFF") return true;
  if (key.empty() || (key[0] != 'W' && key[0] != 'B' && key[0] != 'M')) return false;
  if (key.size() == 1) {
    wantsNumber = true;
    return true;
  }
  // Only the form is checked, with no range: "W132" passes, "W1A" does not.
  return IsDigits(key.substr(1));
}

// The keys as the option text holds them: upper case, every separator a "/".
std::string OptionTextOf(std::string_view keys) {
  std::string text = UpperCase(keys);
  for (char& c : text) {
    if (c == '-') c = '/';
  }
  return text;
}

}  // namespace

// True only if the whole word is a chain of keys. An empty key fails, so "/", "//H" and "/H/" are
// all refused. `lastWantsNumber` may be null and is written only on success.
bool IsOptionKeys(std::string_view text, bool* lastWantsNumber) {
  if (text.empty() || !IsSeparator(text[0])) return false;
  std::string upper = UpperCase(text);
  bool wantsNumber = false;
  std::size_t start = 1;
  for (;;) {
    std::size_t end = start;
    while (end < upper.size() && !IsSeparator(upper[end])) ++end;
    if (!IsKey(std::string_view(upper).substr(start, end - start), wantsNumber)) return false;
    if (end == upper.size()) break;
    start = end + 1;
  }
  if (lastWantsNumber != nullptr) *lastWantsNumber = wantsNumber;
  return true;
}

// Gives exactly one Word for each input word, in order. The order of the tests decides between
// readings that overlap.
std::vector<Word> ClassifyWords(const std::vector<std::string>& words) {
  std::vector<Word> result;
  result.reserve(words.size());
  bool onlyFiles = false;
  bool numberWanted = false;
  for (const std::string& text : words) {
    Word word;
    // The word after a Unix option that wants a value is that value, whatever it is.
    if (!result.empty() && result.back().kind == WordKind::kUnixOption &&
        ReadUnixOptionWord(result.back().unixOption).wantsValue && !result.back().unixValue) {
      result.back().unixValue = text;
      word.kind = WordKind::kUnixValue;
      numberWanted = false;
      result.push_back(std::move(word));
      continue;
    }
    // An empty word counts as blank too, so the tests of text[0] below have a character to read.
    if (IsBlank(text)) {
      result.push_back(word);  // ignored, and no break between a key and its number
      continue;
    }
    bool wantsNumber = false;
    if (onlyFiles) {
      word.kind = WordKind::kFile;
      word.name = text;
    } else if (numberWanted && IsDigits(text)) {
      // Digits are a number only after a key that lacks one: in "/w 132 132" the second 132 is a
      // file.
      word.kind = WordKind::kNumber;
      word.options = text;
    } else if (text == "--help") {
      word.kind = WordKind::kHelp;
    } else if (text == "--version") {
      word.kind = WordKind::kVersion;
    } else if (text == "--") {
      word.kind = WordKind::kEndOfOptions;
      onlyFiles = true;
    } else if (ReadUnixOptionWord(text).known) {
      word.kind = WordKind::kUnixOption;
      word.unixOption = text;
    } else if (text != "-" && IsOptionKeys(text, &wantsNumber)) {
      word.kind = WordKind::kOptions;
      word.options = OptionTextOf(text);
    } else if (text[0] == '-' && text != "-") {
      // Only "-" leads here; an unrecognised word starting with "/" may be a path and is taken as
      // a file.
      word.kind = WordKind::kUnknownOption;
      word.name = text;
    } else {
      word.kind = WordKind::kFile;
      word.name = text;
      // As on DOS, a "/" ends the name where the rest of the word is option keys.
      for (std::size_t slash = text.find('/', 1); slash != std::string::npos;
           slash = text.find('/', slash + 1)) {
        // The leftmost slash whose whole remainder is keys wins. In "src/main.c/w/nol",
        // "/main.c/w/nol" fails and "/w/nol" passes, leaving "src/main.c" as the name.
        std::string_view rest = std::string_view(text).substr(slash);
        if (IsOptionKeys(rest, &wantsNumber)) {
          word.kind = WordKind::kFileWithOptions;
          word.name = text.substr(0, slash);
          word.options = OptionTextOf(rest);
          break;
        }
      }
    }
    // Replaced after each word that gets here, so a pending number lapses at the next non-blank
    // word.
    numberWanted = wantsNumber;
    result.push_back(std::move(word));
  }
  return result;
}

CommandLine ReadCommandLine(const std::vector<std::string>& words) {
  CommandLine line;
  for (Word& word : ClassifyWords(words)) {
    switch (word.kind) {
      case WordKind::kHelp:
      case WordKind::kVersion:
        // The first of help and version wins, even over an error recorded earlier, whose text is
        // then dropped.
        if (line.action != CommandLine::Action::kHelp &&
            line.action != CommandLine::Action::kVersion) {
          line.action = word.kind == WordKind::kHelp ? CommandLine::Action::kHelp
                                                     : CommandLine::Action::kVersion;
          line.unknownWord.clear();
          line.refusal.clear();
        }
        break;
      case WordKind::kUnknownOption:
        // Only the first error is kept, and none after help or version.
        if (line.action == CommandLine::Action::kList) {
          line.action = CommandLine::Action::kUnknownOption;
          line.unknownWord = word.name;
        }
        break;
      case WordKind::kUnixOption:
        // Runs even when the action is already settled; an empty refusal means the option was
        // accepted.
        if (std::string refusal =
                ApplyUnixOption(word.unixOption, word.unixValue, line.unixOptions);
            !refusal.empty() && line.action == CommandLine::Action::kList) {
          line.action = CommandLine::Action::kRefusedValue;
          line.refusal = std::move(refusal);
        }
        break;
      case WordKind::kFileWithOptions:
      case WordKind::kFile:
        line.files.push_back(FileNameOf(std::move(word.name)));
        // A plain file stops here; one with keys goes on to add them to the option text.
        if (word.kind == WordKind::kFile) break;
        [[fallthrough]];
      case WordKind::kOptions:
      case WordKind::kNumber:
        // The space rejoins a key with its number: "/w" and "132" become "/W 132".
        if (!line.optionText.empty()) line.optionText += ' ';
        line.optionText += word.options;
        break;
      case WordKind::kIgnored:
      case WordKind::kEndOfOptions:
      case WordKind::kUnixValue:
        break;
    }
  }
  return line;
}

// An empty result tells the caller to go on with the listing.
std::optional<PlainAnswer> AnswerWithoutListing(const CommandLine& commandLine) {
  PlainAnswer answer;
  switch (commandLine.action) {
    case CommandLine::Action::kList:
      return std::nullopt;
    case CommandLine::Action::kHelp:
      answer.output = UsageText();
      return answer;
    case CommandLine::Action::kVersion:
      answer.output = "tav_lst 1.01\n";
      return answer;
    case CommandLine::Action::kUnknownOption:
      answer.errors = "tav_lst: unknown option \"" + commandLine.unknownWord +
                      "\"; the options are /h /nol /p /lc /off /w N /b N /m N (or with -), "
                      "--tabs=N, --highlight=WHEN, --paper=NAME, --landscape, --n-up=N, "
                      "--pages=LIST, --help and --version\n";
      answer.exitCode = kUsageExitCode;
      return answer;
    case CommandLine::Action::kRefusedValue:
      answer.errors = commandLine.refusal;
      answer.exitCode = kUsageExitCode;
      return answer;
  }
  return std::nullopt;
}

}  // namespace tav
