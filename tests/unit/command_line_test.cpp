#include "front/command_line.h"

#include <gtest/gtest.h>

#include "front/usage.h"

namespace tav {
namespace {

using Kind = WordKind;
using Action = CommandLine::Action;

// One letter per word, so that a row shows the whole command line's reading at a glance.
char Letter(Kind kind) {
  switch (kind) {
    case Kind::kIgnored:
      return '_';
    case Kind::kOptions:
      return 'o';
    case Kind::kNumber:
      return 'n';
    case Kind::kFileWithOptions:
      return 'F';
    case Kind::kFile:
      return 'f';
    case Kind::kHelp:
      return 'h';
    case Kind::kVersion:
      return 'v';
    case Kind::kEndOfOptions:
      return '-';
    case Kind::kUnknownOption:
      return '?';
  }
  return '!';
}

std::string Letters(const std::vector<std::string>& words) {
  std::string letters;
  for (const Word& word : ClassifyWords(words)) letters += Letter(word.kind);
  return letters;
}

// The words of a row as a trace shows them: "[a][][/p]", so that empty ones can be seen.
std::string Bracketed(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += "[" + word + "]";
  return text;
}

std::string Files(const CommandLine& line, bool shown) {
  std::string text;
  for (const FileName& file : line.files) {
    if (!text.empty()) text += '|';
    text += shown ? file.shown : file.typed;
  }
  return text;
}

TEST(CommandLineTest, WordsAreClassified) {
  struct Row {
    std::vector<std::string> words;
    const char* kinds;
    const char* typed;  // the files, "|" between them
    const char* shown;
    const char* options;
  } rows[] = {
      // Option words, slash and dash, upper and lower case, keys together and apart.
      {{"/p"}, "o", "", "", "/P"},
      {{"/P"}, "o", "", "", "/P"},
      {{"-p"}, "o", "", "", "/P"},
      {{"-P"}, "o", "", "", "/P"},
      {{"/p/lc"}, "o", "", "", "/P/LC"},
      {{"-p-lc"}, "o", "", "", "/P/LC"},
      {{"-p/LC"}, "o", "", "", "/P/LC"},
      {{"/w100"}, "o", "", "", "/W100"},
      {{"-w100"}, "o", "", "", "/W100"},
      {{"-lc"}, "o", "", "", "/LC"},
      {{"/Nol", "-OFF", "/h"}, "ooo", "", "", "/NOL /OFF /H"},
      {{"/b60/m5"}, "o", "", "", "/B60/M5"},
      // A number word right after a W, B or M key that had none.
      {{"-w", "100"}, "on", "", "", "/W 100"},
      {{"/W", "120"}, "on", "", "", "/W 120"},
      {{"/p/m", "4", "x.c"}, "onf", "x.c", "X.C", "/P/M 4"},
      {{"/w", "", "90"}, "o_n", "", "", "/W 90"},
      {{"/w80", "90"}, "of", "90", "90", "/W80"},
      {{"/w/p", "90"}, "of", "90", "90", "/W/P"},
      {{"90"}, "f", "90", "90", ""},
      // A file name with options attached, as on DOS.
      {{"FOO.BAS/P"}, "F", "FOO.BAS", "FOO.BAS", "/P"},
      {{"foo.bas/p"}, "F", "foo.bas", "FOO.BAS", "/P"},
      {{"prog.c/lc/w100"}, "F", "prog.c", "PROG.C", "/LC/W100"},
      {{"prog.c/LC-w100"}, "F", "prog.c", "PROG.C", "/LC/W100"},
      {{"x.bas/w", "100"}, "Fn", "x.bas", "X.BAS", "/W 100"},
      {{"/home/u/x.bas/w100/lc"}, "F", "/home/u/x.bas", "/HOME/U/X.BAS", "/W100/LC"},
      {{"a/b", "/w", "90"}, "Fon", "a", "A", "/B /W 90"},  // "/b" is all keys
      {{"FOO.BAS", "/P"}, "fo", "FOO.BAS", "FOO.BAS", "/P"},
      {{"foo.bas", "/nol"}, "fo", "foo.bas", "FOO.BAS", "/NOL"},
      {{"src/prog.bas", "/p"}, "fo", "src/prog.bas", "SRC/PROG.BAS", "/P"},
      // A path is never searched for options, in any position.
      {{"notes/plan.txt"}, "f", "notes/plan.txt", "NOTES/PLAN.TXT", ""},
      {{"proj/h/md4.c"}, "f", "proj/h/md4.c", "PROJ/H/MD4.C", ""},
      {{"proj/w32/x.c"}, "f", "proj/w32/x.c", "PROJ/W32/X.C", ""},
      {{"/home/u/w1/x.bas"}, "f", "/home/u/w1/x.bas", "/HOME/U/W1/X.BAS", ""},
      {{"/home/u/p/prog.bas"}, "f", "/home/u/p/prog.bas", "/HOME/U/P/PROG.BAS", ""},
      {{"/home/u/b2/x.bas"}, "f", "/home/u/b2/x.bas", "/HOME/U/B2/X.BAS", ""},
      {{"/home/u/x.bas"}, "f", "/home/u/x.bas", "/HOME/U/X.BAS", ""},
      {{"dir/m2/x.c"}, "f", "dir/m2/x.c", "DIR/M2/X.C", ""},
      {{"dir/m2x/x.c"}, "f", "dir/m2x/x.c", "DIR/M2X/X.C", ""},
      {{"a/bin", "/w", "90"}, "fon", "a/bin", "A/BIN", "/W 90"},
      {{"/help"}, "f", "/help", "/HELP", ""},
      {{"/x"}, "f", "/x", "/X", ""},
      {{"/p/"}, "f", "/p/", "/P/", ""},
      // A word after the options is a file.
      {{"/P", "FOO.BAS"}, "of", "FOO.BAS", "FOO.BAS", "/P"},
      {{"/lc", "file.c"}, "of", "file.c", "FILE.C", "/LC"},
      // Several files, in the order given, with the options wherever they stand.
      {{"a.bas", "/p", "b.bas", "c.bas"}, "foff", "a.bas|b.bas|c.bas", "A.BAS|B.BAS|C.BAS", "/P"},
      // Standard input, and names as the shell gives them.
      {{"-"}, "f", "-", "STDIN", ""},
      {{"-", "/p"}, "fo", "-", "STDIN", "/P"},
      {{"my file.bas"}, "f", "my file.bas", "MY FILE.BAS", ""},
      {{" lead.bas"}, "f", " lead.bas", " LEAD.BAS", ""},
      {{"\xe4.bas"}, "f", "\xe4.bas", "\xe4.BAS", ""},
      {{"x.bas", "", "/p", "  "}, "f_o_", "x.bas", "X.BAS", "/P"},
      {{"", "   ", "\t"}, "___", "", "", ""},
      // After "--" every word is a file.
      {{"--", "/p", "-x", "--help"}, "-fff", "/p|-x|--help", "/P|-X|--HELP", ""},
      {{"/w", "--", "90"}, "o-f", "90", "90", "/W"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Bracketed(row.words));
    EXPECT_EQ(Letters(row.words), row.kinds);
    CommandLine line = ReadCommandLine(row.words);
    EXPECT_EQ(line.action, Action::kList);
    EXPECT_EQ(Files(line, false), row.typed);
    EXPECT_EQ(Files(line, true), row.shown);
    EXPECT_EQ(line.optionText, row.options);
  }
}

TEST(CommandLineTest, NoLengthLimit) {
  std::string longName = std::string(300, 'd') + "/" + std::string(200, 'f') + ".bas";
  CommandLine line = ReadCommandLine({longName + "/p"});
  ASSERT_EQ(line.files.size(), 1u);
  EXPECT_EQ(line.files[0].typed, longName);
  EXPECT_EQ(line.optionText, "/P");
}

TEST(CommandLineTest, HelpVersionAndUnknownWords) {
  struct Row {
    std::vector<std::string> words;
    const char* kinds;
    Action action;
    const char* unknown;
  } rows[] = {
      {{"--help"}, "h", Action::kHelp, ""},
      {{"--version"}, "v", Action::kVersion, ""},
      {{"x.bas", "/p", "--help"}, "foh", Action::kHelp, ""},
      {{"--version", "--help"}, "vh", Action::kVersion, ""},
      {{"-x", "--help"}, "?h", Action::kHelp, ""},
      {{"-x"}, "?", Action::kUnknownOption, "-x"},
      {{"-X"}, "?", Action::kUnknownOption, "-X"},
      {{"-lcx"}, "?", Action::kUnknownOption, "-lcx"},
      {{"--frobnicate"}, "?", Action::kUnknownOption, "--frobnicate"},
      {{"--HELP"}, "?", Action::kUnknownOption, "--HELP"},
      {{"-w", "-5"}, "o?", Action::kUnknownOption, "-5"},
      {{"x.bas", "-p-", "-q"}, "f??", Action::kUnknownOption, "-p-"},
      // /h and -h are option words: the help screen through the options, as designed.
      {{"-h"}, "o", Action::kList, ""},
      {{"/H"}, "o", Action::kList, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Bracketed(row.words));
    EXPECT_EQ(Letters(row.words), row.kinds);
    CommandLine line = ReadCommandLine(row.words);
    EXPECT_EQ(line.action, row.action);
    EXPECT_EQ(line.unknownWord, row.unknown);
  }
}

TEST(CommandLineTest, PlainAnswers) {
  EXPECT_FALSE(AnswerWithoutListing(ReadCommandLine({"x.bas", "-h"})));

  std::optional<PlainAnswer> version = AnswerWithoutListing(ReadCommandLine({"--version"}));
  ASSERT_TRUE(version);
  EXPECT_EQ(version->output, "tav_lst 1.01\n");
  EXPECT_EQ(version->errors, "");
  EXPECT_EQ(version->exitCode, 0);

  std::optional<PlainAnswer> help = AnswerWithoutListing(ReadCommandLine({"--help"}));
  ASSERT_TRUE(help);
  // The Unix usage text, not the DOS help screen (usage_text.sh checks what it says).
  EXPECT_EQ(help->output, UsageText());
  EXPECT_EQ(help->output.rfind("Usage: tav_lst [FILE...] [OPTION...]\n", 0), 0u);
  EXPECT_EQ(help->errors, "");
  EXPECT_EQ(help->exitCode, 0);

  std::optional<PlainAnswer> unknown = AnswerWithoutListing(ReadCommandLine({"a", "-lcx"}));
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->output, "");
  EXPECT_EQ(unknown->errors,
            "tav_lst: unknown option \"-lcx\"; the options are /h /nol /p /lc /off /w N /b N "
            "/m N (or with -), --help and --version\n");
  EXPECT_EQ(unknown->exitCode, 2);
}

TEST(CommandLineTest, ReplyValueRules) {
  struct Row {
    const char* reply;
    bool accepted;
    const char* value;
  } rows[] = {
      {"foo.bas", true, "foo.bas"},
      {"   foo.bas   ", true, "foo.bas"},
      {"", true, ""},
      {"     ", true, ""},
      {"A,B", false, ""},
      {"\"A,B\"", true, "A,B"},
      {"  \"A,B\"   ", true, "A,B"},
      {"\"A\" x", false, ""},
      {"\"open", true, "open"},
      {"a\"b", true, "a\"b"},
      {"x.bas,", false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reply);
    std::optional<std::string> value = ReplyValue(row.reply);
    EXPECT_EQ(value.has_value(), row.accepted);
    if (value) {
      EXPECT_EQ(*value, row.value);
    }
  }
}

}  // namespace
}  // namespace tav
