/*
 * Checks how the words of a command line are sorted into options, values and files, and what the
 * program answers when it lists nothing. The word tables send each row through ReadCommandLine,
 * and where the kinds matter through ClassifyWords too; small helpers turn the results into short
 * strings to compare. AnswerWithoutListing takes a finished CommandLine and gives output, errors
 * and an exit code, or nothing when the listing should go ahead. ReplyValue is tested apart, on
 * single replies.
 */
#include "front/command_line.h"

#include <gtest/gtest.h>

#include "front/usage.h"

namespace tav {
namespace {

using Kind = WordKind;
using Action = CommandLine::Action;

// One letter per word, so that a row shows the whole command line's reading at a glance.
char Letter(Kind kind) {
  // There is no default, so a compiler that warns about unhandled enum values can point out a kind
  // added without a letter.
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
    case Kind::kUnixOption:
      return 'u';
    case Kind::kUnixValue:
      return '=';
    case Kind::kUnknownOption:
      return '?';
  }
  // Reached only by a value with no case above. No row expects '!', so such a word fails its
  // comparison.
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

// A slash inside a word starts options only when everything from it to the word's end is option
// keys. So /home/u/x.bas/w100/lc splits before /w100, while /home/u/p/prog.bas stays whole because
// prog.bas is no key. A slash word that is not all keys, such as /x, is a file, whereas -x is an
// unknown option.
TEST(CommandLineTest, WordsAreClassified) {
  struct Row {
    // A number word belongs to the word before it, empty words aside, only if that word ends in a
    // W, B or M key without digits. So 90 is a number after "/w" and "", but a file after /w80,
    // /w/p or --.
    std::vector<std::string> words;
    const char* kinds;
    const char* typed;  // the files, "|" between them
    // Only ASCII letters are raised: the byte E4 in a name stays as it is. A lone "-" is shown as
    // STDIN.
    const char* shown;
    // The option words in order, in upper case, dashes turned into slashes and one space between
    // words: "/Nol", "-OFF", "/h" give "/NOL /OFF /H".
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
    // The kinds are checked apart from the CommandLine, so a failure tells whether sorting the
    // words or assembling the result went wrong.
    EXPECT_EQ(Letters(row.words), row.kinds);
    CommandLine line = ReadCommandLine(row.words);
    EXPECT_EQ(line.action, Action::kList);
    EXPECT_EQ(Files(line, false), row.typed);
    EXPECT_EQ(Files(line, true), row.shown);
    EXPECT_EQ(line.optionText, row.options);
  }
}

TEST(CommandLineTest, NoLengthLimit) {
  // The name is 505 characters long and holds a slash of its own, so the split must come at the
  // final /p and nothing may be cut.
  std::string longName = std::string(300, 'd') + "/" + std::string(200, 'f') + ".bas";
  CommandLine line = ReadCommandLine({longName + "/p"});
  ASSERT_EQ(line.files.size(), 1u);
  EXPECT_EQ(line.files[0].typed, longName);
  EXPECT_EQ(line.optionText, "/P");
}

// --help and --version outrank an unknown word, even one that stands before them, and the first of
// the two wins. Without them the first unknown word is reported. A dash word must be option keys
// to its very end, so -lcx is unknown as a whole although it begins with the key lc.
TEST(CommandLineTest, HelpVersionAndUnknownWords) {
  struct Row {
    std::vector<std::string> words;
    const char* kinds;
    Action action;
    // The word as typed, case kept; empty when another action wins, as in "-x", "--help".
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
  // No answer means that the run goes on to the listing; -h belongs there because it is an option
  // word, unlike --help.
  EXPECT_FALSE(AnswerWithoutListing(ReadCommandLine({"x.bas", "-h"})));

  std::optional<PlainAnswer> version = AnswerWithoutListing(ReadCommandLine({"--version"}));
  // An ASSERT, because the lines below would otherwise dereference an empty optional.
  ASSERT_TRUE(version);
  EXPECT_EQ(version->output, "tav_lst 1.01\n");
  EXPECT_EQ(version->errors, "");
  EXPECT_EQ(version->exitCode, 0);

  std::optional<PlainAnswer> help = AnswerWithoutListing(ReadCommandLine({"--help"}));
  ASSERT_TRUE(help);
  // The Unix usage text, not the DOS help screen (usage_text.sh checks what it says).
  EXPECT_EQ(help->output, UsageText());
  // Searching backwards from position 0 can match only at the start, so this tests a prefix. It
  // pins the first line literally, since the comparison above would pass with any text that
  // UsageText gives.
  EXPECT_EQ(help->output.rfind("Usage: tav_lst [FILE...] [OPTION...]\n", 0), 0u);
  EXPECT_EQ(help->errors, "");
  EXPECT_EQ(help->exitCode, 0);

  // An error answer leaves the output empty, puts its message in errors and has exit code 2, for
  // an unknown word and a refused value alike. Naming a file as well does not change that.
  std::optional<PlainAnswer> unknown = AnswerWithoutListing(ReadCommandLine({"a", "-lcx"}));
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->output, "");
  EXPECT_EQ(unknown->errors,
            "tav_lst: unknown option \"-lcx\"; the options are /h /nol /p /lc /off /w N /b N "
            "/m N (or with -), --tabs=N, --highlight=WHEN, --paper=NAME, --landscape, "
            "--n-up=N, --pages=LIST, --help and --version\n");

  std::optional<PlainAnswer> refused = AnswerWithoutListing(ReadCommandLine({"a", "--n-up=3"}));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->output, "");
  EXPECT_EQ(refused->errors,
            "tav_lst: the value \"3\" of --n-up is not allowed: --n-up takes 1, 2 or 4\n");
  EXPECT_EQ(refused->exitCode, 2);
  EXPECT_EQ(unknown->exitCode, 2);
}

// The Unix options as one text: "tabs pages highlight paper landscape n-up", "-" for a
// default, so that a row shows what the words chose at a glance.
std::string Chosen(const UnixOptions& options) {
  // Ranges are written as first-last, so the single page 3 shows as 3-3. Without ranges the text
  // stays empty and "-" stands in for it below.
  std::string pages;
  for (const PageRange& range : options.pages) {
    if (!pages.empty()) pages += ',';
    pages += std::to_string(range.first) + "-";
    // INT64_MAX as the last page marks an open range, shown with nothing after the dash, as in
    // "7-".
    if (range.last != INT64_MAX) pages += std::to_string(range.last);
  }
  const SheetChoice& sheet = options.deviceOptions.sheet;
  // Indexed by the enum's value, so the words must stand in the order of the highlight modes.
  const char* highlight[] = {"auto", "always", "never"};
  // With no options this gives "0 - auto - port 1"; tabStops is 0 when --tabs was not given.
  return std::to_string(options.tabStops) + " " + (pages.empty() ? "-" : pages) + " " +
         highlight[static_cast<int>(options.deviceOptions.highlight)] + " " +
         (sheet.paper.empty() ? "-" : sheet.paper) + " " + (sheet.landscape ? "land" : "port") +
         " " + std::to_string(sheet.pagesPerSheet);
}

// An option that needs a value and has no "=" takes the next word, whatever it looks like: /p
// after --paper is a paper name, and an empty word is a value, not ignored. A Unix option between
// /w and 90 parts them, so 90 is a file. A page number too large for 64 bits is held at
// 9223372036854775807; as the range's last page that equals the open mark, hence the bare dash in
// its row.
TEST(CommandLineTest, UnixOptionsAreRead) {
  struct Row {
    std::vector<std::string> words;
    const char* kinds;
    const char* chosen;  // as Chosen gives it
    const char* typed;   // the files
    const char* options;
  } rows[] = {
      {{}, "", "0 - auto - port 1", "", ""},
      {{"--tabs=4"}, "u", "4 - auto - port 1", "", ""},
      {{"--tabs", "8"}, "u=", "8 - auto - port 1", "", ""},
      {{"--tabs=1", "--tabs=16"}, "uu", "16 - auto - port 1", "", ""},
      {{"--tabs=04"}, "u", "4 - auto - port 1", "", ""},
      {{"--highlight=never"}, "u", "0 - never - port 1", "", ""},
      {{"--highlight", "always"}, "u=", "0 - always - port 1", "", ""},
      {{"--highlight=never", "--highlight=auto"}, "uu", "0 - auto - port 1", "", ""},
      {{"--paper=letter"}, "u", "0 - auto letter port 1", "", ""},
      {{"--paper", "A3"}, "u=", "0 - auto A3 port 1", "", ""},
      {{"--landscape"}, "u", "0 - auto - land 1", "", ""},
      {{"--landscape", "x.c"}, "uf", "0 - auto - land 1", "x.c", ""},
      {{"--n-up=2"}, "u", "0 - auto - port 2", "", ""},
      {{"--n-up", "4", "--n-up=1"}, "u=u", "0 - auto - port 1", "", ""},
      // Pages and ranges, in the order given; the last --pages counts.
      {{"--pages=3"}, "u", "0 3-3 auto - port 1", "", ""},
      {{"--pages=2-5"}, "u", "0 2-5 auto - port 1", "", ""},
      {{"--pages=7-"}, "u", "0 7- auto - port 1", "", ""},
      {{"--pages", "-2"}, "u=", "0 1-2 auto - port 1", "", ""},
      {{"--pages=1,3,5-6,9-"}, "u", "0 1-1,3-3,5-6,9- auto - port 1", "", ""},
      {{"--pages=4,2-2"}, "u", "0 4-4,2-2 auto - port 1", "", ""},
      {{"--pages=5", "--pages=1-2"}, "uu", "0 1-2 auto - port 1", "", ""},
      {{"--pages=99999999999999999999"}, "u", "0 9223372036854775807- auto - port 1", "", ""},
      // Anywhere among the words, with the DOS options and files around them.
      {{"prog.c", "/lc", "--tabs", "4", "/p", "--n-up=2"},
       "fou=ou",
       "4 - auto - port 2",
       "prog.c",
       "/LC /P"},
      {{"/w", "--tabs=4", "90"}, "ouf", "4 - auto - port 1", "90", "/W"},
      {{"--paper", "/p"}, "u=", "0 - auto /p port 1", "", ""},  // the next word is the value
      {{"--paper", ""}, "u=", "0 - auto - port 1", "", ""},     // refused: see below
      // After "--", and misspelt, they are no options.
      {{"--", "--tabs=4"}, "-f", "0 - auto - port 1", "--tabs=4", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Bracketed(row.words));
    EXPECT_EQ(Letters(row.words), row.kinds);
    CommandLine line = ReadCommandLine(row.words);
    // A repeated option replaces the earlier value: --tabs=1 --tabs=16 reads 16, and a second
    // --pages replaces the whole list instead of adding to it.
    EXPECT_EQ(Chosen(line.unixOptions), row.chosen);
    EXPECT_EQ(Files(line, false), row.typed);
    // Only the DOS options reach optionText, and a Unix option between them leaves no gap.
    EXPECT_EQ(line.optionText, row.options);
  }
}

// Numbers must be bare digits: +4, 4x and " 2" are refused. Leading zeros pass for --tabs, where
// 04 is 4, but not for --n-up, where 02 is refused. In --pages no item between commas may be
// empty, start at 0 or run backwards, so 1,,2 and 0-3 and 3-2 fail, as does a lone dash.
TEST(CommandLineTest, UnixOptionValuesNotAllowedAreRefused) {
  struct Row {
    std::vector<std::string> words;
    const char* refusal;  // after "tav_lst: ", before " is not allowed: " and the rule
  } rows[] = {
      {{"--tabs=0"}, "the value \"0\" of --tabs"},
      {{"--tabs=17"}, "the value \"17\" of --tabs"},
      {{"--tabs", "99999999999999999999"}, "the value \"99999999999999999999\" of --tabs"},
      {{"--tabs="}, "the value \"\" of --tabs"},
      {{"--tabs=+4"}, "the value \"+4\" of --tabs"},
      {{"--tabs=4x"}, "the value \"4x\" of --tabs"},
      {{"x.c", "--tabs"}, "--tabs without a value"},
      {{"--highlight=yes"}, "the value \"yes\" of --highlight"},
      {{"--highlight=NEVER"}, "the value \"NEVER\" of --highlight"},
      {{"--paper="}, "the value \"\" of --paper"},
      {{"--paper", ""}, "the value \"\" of --paper"},
      {{"--landscape=yes"}, "the value \"yes\" of --landscape"},
      {{"--landscape="}, "the value \"\" of --landscape"},
      {{"--n-up=3"}, "the value \"3\" of --n-up"},
      {{"--n-up=0"}, "the value \"0\" of --n-up"},
      {{"--n-up=02"}, "the value \"02\" of --n-up"},
      {{"--pages=0"}, "the value \"0\" of --pages"},
      {{"--pages=3-2"}, "the value \"3-2\" of --pages"},
      {{"--pages=x"}, "the value \"x\" of --pages"},
      {{"--pages="}, "the value \"\" of --pages"},
      {{"--pages=-"}, "the value \"-\" of --pages"},
      {{"--pages=0-3"}, "the value \"0-3\" of --pages"},
      {{"--pages=1,"}, "the value \"1,\" of --pages"},
      {{"--pages=,1"}, "the value \",1\" of --pages"},
      {{"--pages=1,,2"}, "the value \"1,,2\" of --pages"},
      {{"--pages=1-2-3"}, "the value \"1-2-3\" of --pages"},
      {{"--pages=2--3"}, "the value \"2--3\" of --pages"},
      {{"--pages= 2"}, "the value \" 2\" of --pages"},
      // The first refusal in the words counts, even after a good value.
      {{"--tabs=4", "--n-up=3", "--tabs=0"}, "the value \"3\" of --n-up"},
      {{"--tabs=0", "--tabs=4"}, "the value \"0\" of --tabs"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Bracketed(row.words));
    CommandLine line = ReadCommandLine(row.words);
    EXPECT_EQ(line.action, Action::kRefusedValue);
    // Another prefix test. The closing "--" is where the rule begins with the option's name; whole
    // messages are compared after the loop.
    EXPECT_EQ(line.refusal.rfind(std::string("tav_lst: ") + row.refusal + " is not allowed: --", 0),
              0u)
        << line.refusal;
    EXPECT_EQ(line.refusal.back(), '\n');
    // The first newline must also be the last character, which keeps the message to a single line.
    EXPECT_EQ(line.refusal.find('\n'), line.refusal.size() - 1);
  }
  // What each option says it takes.
  EXPECT_EQ(ReadCommandLine({"--tabs=0"}).refusal,
            "tav_lst: the value \"0\" of --tabs is not allowed: --tabs takes a number from 1 to "
            "16\n");
  EXPECT_EQ(ReadCommandLine({"--highlight=on"}).refusal,
            "tav_lst: the value \"on\" of --highlight is not allowed: --highlight takes auto, "
            "always or never\n");
  EXPECT_EQ(ReadCommandLine({"--paper="}).refusal,
            "tav_lst: the value \"\" of --paper is not allowed: --paper takes a paper name, such "
            "as a4 or letter\n");
  EXPECT_EQ(ReadCommandLine({"--landscape=1"}).refusal,
            "tav_lst: the value \"1\" of --landscape is not allowed: --landscape takes no value\n");
  EXPECT_EQ(ReadCommandLine({"--pages=0"}).refusal,
            "tav_lst: the value \"0\" of --pages is not allowed: --pages takes pages and ranges "
            "counted from 1, separated by commas: 3,5-7,9- or -2\n");
  // --help and --version win over a refusal; an unknown word before it counts first.
  EXPECT_EQ(ReadCommandLine({"--tabs=0", "--help"}).action, Action::kHelp);
  EXPECT_EQ(ReadCommandLine({"--version", "--tabs=0"}).action, Action::kVersion);
  // Between an unknown word and a refused value the one that stands first decides; this line and
  // the next differ only in order.
  EXPECT_EQ(ReadCommandLine({"-q", "--tabs=0"}).action, Action::kUnknownOption);
  EXPECT_EQ(ReadCommandLine({"--tabs=0", "-q"}).action, Action::kRefusedValue);
  // Long options must be written in full and in lower case, so --tab and --TABS are unknown and
  // not other spellings of --tabs.
  EXPECT_EQ(ReadCommandLine({"--tab=4"}).action, Action::kUnknownOption);
  EXPECT_EQ(ReadCommandLine({"--TABS=4"}).action, Action::kUnknownOption);
}

// Blanks around a reply are dropped, and a comma outside quotes refuses it. A reply that starts
// with a quote runs to the closing quote, or to the end when there is none, so "open gives open.
// Text after the closing quote refuses the reply, as in "A" x, but blanks may follow. A quote
// further in, as in a"b, is an ordinary character. An empty reply is accepted as an empty value,
// which differs from a refusal.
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
    // The EXPECT above does not stop the test, so a wrongly refused reply must not be dereferenced
    // here.
    if (value) {
      EXPECT_EQ(*value, row.value);
    }
  }
}

}  // namespace
}  // namespace tav
