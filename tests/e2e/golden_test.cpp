// Whole listings through the real program, compared byte for byte with listings derived by
// hand: tests/golden/NAME/ holds the source file, `args` (the command line) and the
// expected printer bytes and console output. The fixtures hold the cases where blanks
// matter: tabs that reach the indentation limit, cuts at a tab's blanks, trailing blanks
// before a form feed, tabs after the first split.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support/run_program.h"

namespace tav::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

class GoldenTest : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenTest, PrinterBytesAndConsoleMatch) {
  if (!HaveFakeTime()) GTEST_SKIP() << "faketime is not installed";
  fs::path fixture = fs::path(TAV_TEST_DATA) / "golden" / GetParam();
  TempDir dir;
  for (const auto& entry : fs::directory_iterator(fixture)) {
    std::string name = entry.path().filename();
    if (name != "args" && name.rfind("expected", 0) != 0) {
      dir.Write(name, ReadFile(entry.path()));
    }
  }
  ProgramRun run;
  run.arguments = Words(ReadFile(fixture / "args"));
  run.workingDirectory = dir.path();
  run.environment = {"TAV_LST_PRN=" + dir.path() + "/printer.prn"};
  run.timeoutSeconds = 10;  // a listing of a few lines that hangs is a failure, not a stall
  ProgramResult result = RunProgram(run);
  EXPECT_EQ(result.exitCode, 0) << (result.exitCode == -1 ? "killed or timed out" : "");
  EXPECT_EQ(result.output, ReadFile(fixture / "expected.out"));
  EXPECT_EQ(ReadFile(dir.path() + "/printer.prn"), ReadFile(fixture / "expected.prn"));
}

std::vector<std::string> Fixtures() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(TAV_TEST_DATA) / "golden")) {
    names.push_back(entry.path().filename());
  }
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenTest, ::testing::ValuesIn(Fixtures()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace tav::testing
