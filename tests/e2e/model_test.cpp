// Generated sources, full of what makes listings go wrong (tabs anywhere, form feeds,
// runs of blanks and delimiters deeper than the page, lines of every length, both line-end
// styles), listed by the real program under several option sets: the printer bytes must
// equal the plain model's listing byte for byte. Needs no corpus; the seed is fixed.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/listing_model.h"
#include "support/run_program.h"

namespace tav::testing {
namespace {

// One source line of random pieces: words, delimiters of both languages, blanks, tabs,
// form feeds, deep runs of indentation characters, and now and then a control byte.
std::string RandomLine(std::mt19937& random) {
  static const char* const pieces[] = {
      "PRINT", "A$",   "GOTO", "100",
      "IF",    "X",    "THEN", "(",
      ")",     ",",    ";",    ":",
      "\"",    "'",    "+",    "-",
      "*",     "=",    "<",    ">",
      "%",     "&",    "!",    "`",
      "\\",    "[",    "]",    "{",
      "}",     "|",    "/",    "?",
      "@",     "#",    "$",    "~",
      " ",     "  ",   "\t",   "\t\t",
      "\f",    "\x07", "\x1b", "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
  };
  constexpr int kPieces = sizeof pieces / sizeof *pieces;
  std::string line;
  switch (random() % 10) {
    case 0:  // deep indentation: blanks, tabs or indentation characters
      line.append(random() % 90, " \t*-('"[random() % 6]);
      break;
    case 1:
      line.append(random() % 40, '\t');
      break;
    default:
      break;
  }
  const int count = static_cast<int>(random() % 60);
  for (int i = 0; i < count; ++i) line += pieces[random() % kPieces];
  if (random() % 8 == 0) line.append(random() % 5, random() % 2 ? ' ' : '\t');
  return line;
}

std::string RandomSource(std::mt19937& random, bool crLf) {
  std::string source;
  const int lines = 30 + static_cast<int>(random() % 120);
  for (int i = 0; i < lines; ++i) {
    std::string line = RandomLine(random);
    // In a file of LF line ends a lone CR is text.
    if (!crLf && random() % 10 == 0) line.insert(random() % (line.size() + 1), "\rX");
    source += line + (crLf ? "\r\n" : "\n");
  }
  // A form feed ending the line before the last: the last line cancels its page break.
  if (random() % 2 == 0) source += std::string("99 END\f") + (crLf ? "\r\n" : "\n") + "LAST";
  if (random() % 3 == 0) source += RandomLine(random);  // a last line without its end
  return source;
}

struct OptionSet {
  std::vector<std::string> arguments;
  ModelSettings model;
};

TEST(ModelTest, GeneratedSourcesListExactlyAsTheRulesSay) {
  if (!HaveFakeTime()) GTEST_SKIP() << "skipped: faketime is not installed (the header's clock)";
  const OptionSet sets[] = {
      {{"/p"}, {}},
      {{"/p", "/off"}, {78, 55, 10, true, false, false}},
      {{"/p", "/lc", "/b10", "/w40", "/m0"}, {40, 10, 0, true, true, true}},
      {{"/p", "/nol", "/m3", "/w30", "/b12"}, {30, 12, 3, false, true, false}},
      {{"/p", "/w132", "/b66", "/lc", "/off"}, {132, 66, 10, true, false, true}},
      {{"/p", "--tabs=8"}, {78, 55, 10, true, true, false, 8}},
      {{"/p", "/lc", "/w40", "/b12", "--tabs", "4"}, {40, 12, 10, true, true, true, 4}},
      {{"/p", "/nol", "/m0", "/w30", "/off", "--tabs=3"}, {30, 55, 0, false, false, false, 3}},
  };
  std::mt19937 random(20261224);
  TempDir dir;
  for (int file = 0; file < 12; ++file) {
    const std::string source = RandomSource(random, file % 3 != 2);
    const std::string name = "gen" + std::to_string(file) + ".bas";
    dir.Write(name, source);
    for (const OptionSet& set : sets) {
      std::string trace = name;
      for (const std::string& a : set.arguments) trace += " " + a;
      SCOPED_TRACE(trace);
      ProgramRun run;
      run.arguments = {name};
      run.arguments.insert(run.arguments.end(), set.arguments.begin(), set.arguments.end());
      run.workingDirectory = dir.path();
      run.environment = {"TAV_LST_PRN=" + dir.path() + "/p.prn"};
      run.timeoutSeconds = 10;
      ProgramResult result = RunProgram(run);
      ASSERT_EQ(result.exitCode, 0) << result.output;
      std::string shown = name;
      for (char& c : shown) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
      ModelListing model(set.model, shown + "  12-22-1991 09:05:07", "12-21-1991, 17:33:00");
      ExpectSameListing(ReadFile(dir.path() + "/p.prn"), model.List(source));
    }
  }
}

}  // namespace
}  // namespace tav::testing
