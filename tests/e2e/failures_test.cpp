// Failure stops and ordinary ends of the real program: message, report line, exit code,
// and nothing printed when the input cannot be listed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/run_program.h"

namespace tav::testing {
namespace {

// The report line of a failure stop, with the standard output redirected.
std::string Report(const std::string& message) {
  return "\r\n" + message + " in module TAV_LST1 at address ";
}

struct Case {
  const char* name;
  std::vector<std::string> arguments;
  std::string message;
};

TEST(FailuresTest, OpeningTheInputFails) {
  TempDir dir;
  dir.Write("ok.bas", "10 END\r\n");
  dir.Write("empty.bas", "");
  dir.Write("eof.bas",
            "\x1a"
            "10 END\r\n");
  dir.Write("sub/inner.bas", "10 END\r\n");
  const Case cases[] = {
      {"missing file", {"nosuch.bas", "/p"}, "File not found"},
      {"missing directory", {"nodir/x.bas", "/p"}, "Path not found"},
      {"file used as a directory", {"ok.bas/x.bas", "/p"}, "Path not found"},
      {"a directory", {"sub", "/p"}, "Path/File access error"},
      {"wildcard", {"*.bas", "/p"}, "Bad file name"},
      {"question mark", {"ok.ba?", "/p"}, "Bad file name"},
      {"the screen device", {"scrn:", "/p"}, "Bad file mode"},
      {"empty file", {"empty.bas", "/p"}, "Input past end of file"},
      {"Ctrl-Z first", {"eof.bas", "/p"}, "Input past end of file"},
      {"printer width", {"ok.bas", "/p", "/w256"}, "Illegal function call"},
      {"screen without a terminal", {"ok.bas"}, "Device unavailable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    run.arguments = c.arguments;
    run.workingDirectory = dir.path();
    std::string printer = dir.path() + "/printer.prn";
    unlink(printer.c_str());
    run.environment = {"TAV_LST_PRN=" + printer};
    ProgramResult result = RunProgram(run);
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_NE(result.output.find(Report(c.message)), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("Hit any key"), std::string::npos);
    EXPECT_EQ(result.output.substr(result.output.size() - 2), "\r\n");
    // Nothing reaches the printer.
    EXPECT_EQ(ReadFile(printer), "");
  }
}

TEST(FailuresTest, ReportNamesAFixedOperation) {
  TempDir dir;
  ProgramRun run;
  run.arguments = {"nosuch.bas", "/p"};
  run.workingDirectory = dir.path();
  ProgramResult first = RunProgram(run);
  ProgramResult second = RunProgram(run);
  std::size_t at = first.output.find(" at address ");
  ASSERT_NE(at, std::string::npos);
  std::string address = first.output.substr(at + 12);
  EXPECT_EQ(address.size(), 11u);
  EXPECT_EQ(address[4], ':');
  EXPECT_EQ(address.find_first_not_of("0123456789ABCDEF:\r\n"), std::string::npos);
  EXPECT_EQ(first.output, second.output);
}

TEST(FailuresTest, PrinterPathFailures) {
  TempDir dir;
  dir.Write("ok.bas", "10 END\r\n");
  struct PrinterCase {
    const char* name;
    std::string path;
    std::string message;
  } cases[] = {
      {"missing directory", dir.path() + "/nodir/out.prn", "Path not found"},
      {"a directory", dir.path(), "Path/File access error"},
      {"a full disk", "/dev/full", "Device fault"},
  };
  for (const PrinterCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    run.arguments = {"ok.bas", "/p"};
    run.workingDirectory = dir.path();
    run.environment = {"TAV_LST_PRN=" + c.path};
    ProgramResult result = RunProgram(run);
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_NE(result.output.find(Report(c.message)), std::string::npos) << result.output;
    // A device fault must not be preceded by a report of success.
    EXPECT_EQ(result.output.find("is complete"), std::string::npos);
  }
}

TEST(FailuresTest, OrdinaryEndsExitWithZero) {
  TempDir dir;
  struct EndCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    std::string expected;  // text the output must hold
  } cases[] = {
      {"help option", {"/h"}, "x", "-----------------------HELP TAV Source Lister"},
      {"width error", {"/p", "/w20"}, "", "ERROR 2:\r\n"},
      {"empty reply shows help", {}, "\r\n", "Press any key to continue . . ."},
      {"break at the prompt", {}, "ab\x03", "--> ab*Break*"},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    run.arguments = c.arguments;
    run.input = c.input;
    run.workingDirectory = dir.path();
    ProgramResult result = RunProgram(run);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find(c.expected), std::string::npos) << result.output;
    EXPECT_EQ(result.errors, "");
  }
}

TEST(FailuresTest, PromptReadsTheReplyFromRedirectedInput) {
  TempDir dir;
  dir.Write("ok.bas", "10 END\r\n");
  ProgramRun run;
  run.input = "nope,x\r\nok.bas\r\n";
  run.workingDirectory = dir.path();
  run.environment = {"TAV_LST_PRN=" + dir.path() + "/p.prn"};
  run.arguments = {"/p"};
  ProgramResult result = RunProgram(run);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.output.find("Enter path and name of the file to be listed, return for Help.\r\n"
                               "--> nope,x\r\n\r\nRedo from start\r\n--> ok.bas\r\nOK.BAS  "),
            std::string::npos)
      << result.output;
  EXPECT_NE(ReadFile(dir.path() + "/p.prn").find("10 END"), std::string::npos);

  run.input = "ok.b";  // ends before its line end
  ProgramResult cut = RunProgram(run);
  EXPECT_EQ(cut.exitCode, 255);
  EXPECT_NE(cut.output.find("--> ok.b" + Report("Input past end of file")), std::string::npos);
}

TEST(FailuresTest, NamesMatchWithoutRegardToCase) {
  TempDir dir;
  dir.Write("Src/Prog.Bas", "10 END\r\n");
  ProgramRun run;
  run.arguments = {"src/prog.bas", "/p"};
  run.workingDirectory = dir.path();
  run.environment = {"TAV_LST_PRN=" + dir.path() + "/p.prn"};
  ProgramResult result = RunProgram(run);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.output.find("Print of file SRC/PROG.BAS is complete."), std::string::npos);
}

}  // namespace
}  // namespace tav::testing
