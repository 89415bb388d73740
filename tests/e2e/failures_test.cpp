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
  // The text stops before the address, so a caller can match it without knowing the digits. The
  // leading CR LF ends a line already begun, such as the echoed "--> ok.b".
  return "\r\n" + message + " in module TAV_LST1 at address ";
}

// Every failure stop the program's inputs and printer paths can cause, as one table: the
// exit code, the report as the last line, no key awaited, nothing printed, no success.
TEST(FailuresTest, FailureStopsWithTheirReport) {
  TempDir dir;
  dir.Write("ok.bas", "10 END\r\n");
  dir.Write("empty.bas", "");
  dir.Write("eof.bas",
            "\x1a"
            "10 END\r\n");
  dir.Write("sub/inner.bas", "10 END\r\n");
  mkdir((dir.path() + "/folder.bas").c_str(), 0755);
  const std::string printer = dir.path() + "/printer.prn";
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string message;
    std::string printer = "";  // TAV_LST_PRN; empty: printer.prn in the directory
  } cases[] = {
      {"missing file", {"nosuch.bas", "/p"}, "File not found"},
      {"missing file in a directory", {"sub/none.bas", "/p"}, "File not found"},
      {"missing file in a directory named in another case",
       {"SUB/none.bas", "/p"},
       "File not found"},
      {"missing file in a directory, by its absolute path",
       {dir.path() + "/sub/none.bas", "/p"},
       "File not found"},
      {"missing directory", {"nodir/x.bas", "/p"}, "Path not found"},
      {"file used as a directory", {"ok.bas/x.bas", "/p"}, "Path not found"},
      {"a directory", {"sub", "/p"}, "Path/File access error"},
      {"a directory named like a source, by its absolute path",
       {dir.path() + "/folder.bas", "/p"},
       "Path/File access error"},
      {"wildcard", {"*.bas", "/p"}, "Bad file name"},
      {"question mark", {"ok.ba?", "/p"}, "Bad file name"},
      {"the screen device", {"scrn:", "/p"}, "Bad file mode"},
      {"empty file", {"empty.bas", "/p"}, "Input past end of file"},
      {"Ctrl-Z first", {"eof.bas", "/p"}, "Input past end of file"},
      {"printer width", {"ok.bas", "/p", "/w256"}, "Illegal function call"},
      {"screen without a terminal", {"ok.bas"}, "Device unavailable"},
      {"printer in a missing directory",
       {"ok.bas", "/p"},
       "Path not found",
       dir.path() + "/no/such/dir/out.prn"},
      {"printer under a plain file", {"ok.bas", "/p"}, "Path not found", dir.path() + "/ok.bas/x"},
      {"printer is a directory", {"ok.bas", "/p"}, "Path/File access error", dir.path()},
      {"printer on a full device", {"ok.bas", "/p"}, "Device fault", "/dev/full"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.printer == "/dev/full" && access("/dev/full", W_OK) != 0) continue;
    ProgramRun run;
    run.arguments = c.arguments;
    run.workingDirectory = dir.path();
    unlink(printer.c_str());
    run.environment = {"TAV_LST_PRN=" + (c.printer.empty() ? printer : c.printer)};
    ProgramResult result = RunProgram(run);
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_TRUE(EndsWithReport(result.output, c.message)) << result.output;
    EXPECT_EQ(result.output.find("Hit any key"), std::string::npos);
    EXPECT_EQ(result.output.find("is complete"), std::string::npos);
    EXPECT_EQ(ReadFile(printer), "");
  }
}

// A UTF-8 file's byte-order mark is no text of it, but the file that holds one is not empty:
// a mark alone, or a mark and then the Ctrl-Z that ends the file, lists as a file of one
// blank line does (no line, the closing form feed), from a file and from a pipe.
TEST(FailuresTest, AByteOrderMarkWithNothingAfterItListsNoLine) {
  TempDir dir;
  const std::string mark = "\xEF\xBB\xBF";
  dir.Write("mark.bas", mark);
  dir.Write("markz.bas", mark + "\x1a");
  dir.Write("markzmore.bas", mark + "\x1a" + "10 END\r\n");
  const std::string printer = dir.path() + "/printer.prn";
  struct Case {
    const char* name;
    std::string argument;  // the file, or "-" for standard input
    std::string input;
    std::string shown;
  } cases[] = {
      {"a mark alone", "mark.bas", "", "MARK.BAS"},
      {"a mark and Ctrl-Z", "markz.bas", "", "MARKZ.BAS"},
      {"a mark, Ctrl-Z and text never read", "markzmore.bas", "", "MARKZMORE.BAS"},
      {"a mark and Ctrl-Z from a pipe", "-", mark + "\x1a", "STDIN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    run.arguments = {c.argument, "/p"};
    run.input = c.input;
    run.workingDirectory = dir.path();
    unlink(printer.c_str());
    run.environment = {"TAV_LST_PRN=" + printer};
    ProgramResult result = RunProgram(run);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, PrinterRunConsole(c.shown));
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(ReadFile(printer), "\f\r\n");
  }
}

// Two identical runs must print the same address, so it has to name the failing operation and not
// depend on where the program happens to be loaded.
TEST(FailuresTest, ReportNamesAFixedOperation) {
  TempDir dir;
  ProgramRun run;
  run.arguments = {"nosuch.bas", "/p"};
  run.workingDirectory = dir.path();
  ProgramResult first = RunProgram(run);
  ProgramResult second = RunProgram(run);
  std::size_t at = first.output.find(" at address ");
  ASSERT_NE(at, std::string::npos);
  // The searched text " at address " is 12 characters long, so adding 12 leaves the address and
  // whatever ends the output.
  std::string address = first.output.substr(at + 12);
  // Eleven characters hold four digits, a colon, four digits and CR LF: 4 + 1 + 4 + 2.
  EXPECT_EQ(address.size(), 11u);
  EXPECT_EQ(address[4], ':');
  EXPECT_EQ(address.find_first_not_of("0123456789ABCDEF:\r\n"), std::string::npos);
  EXPECT_EQ(first.output, second.output);
}

// Help, a rejected width and Ctrl-C at the prompt all return 0, so the exit code alone does not
// tell these ends from a finished listing.
TEST(FailuresTest, OrdinaryEndsExitWithZero) {
  TempDir dir;
  struct EndCase {
    const char* name;
    std::vector<std::string> arguments;
    // The \x03 of the last row is Ctrl-C: the letters before it are echoed, and *Break* follows on
    // the same line.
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
  EXPECT_EQ(ReadFile(dir.path() + "/p.prn"), OnePagePrinted("OK.BAS", {"10 END"}));

  run.input = "ok.b";  // ends before its line end
  ProgramResult cut = RunProgram(run);
  EXPECT_EQ(cut.exitCode, 255);
  EXPECT_NE(cut.output.find("--> ok.b" + Report("Input past end of file")), std::string::npos);
}

// The reply rules of the prompt, replies read from redirected input: a quoted name ends at
// its closing quote and only blanks may follow; an unquoted one ends at a comma and nothing
// may follow that; an empty value is the help screen.
TEST(FailuresTest, PromptRepliesByTheQuoteAndCommaRules) {
  TempDir dir;
  dir.Write("ok.bas", "10 END\r\n");
  const std::string ask = "Enter path and name of the file to be listed, return for Help.\r\n--> ";
  // The time is the run's clock, not the file's: the row for the missing OK,BAS expects the same
  // stamp, ahead of its failure report.
  const std::string listed = "OK.BAS  12-22-1991 09:05:07\r\nPrint of file OK.BAS is complete.";
  // A rejected reply is paired with a good one: the first CR LF ends the refused line, a blank
  // line and the message follow, and the second reply is then listed as usual.
  const std::string redo = "\r\n\r\nRedo from start\r\n--> ok.bas\r\n" + listed;
  struct Row {
    const char* name;
    std::string input;
    std::string expected;  // the output from the prompt on
    // Stays 0 except for the quoted comma, where "ok,bas" is accepted as a name but no such file
    // exists.
    int exitCode = 0;
  } rows[] = {
      {"plain name", "ok.bas\r\n", ask + "ok.bas\r\n" + listed},
      {"blanks around it", "   ok.bas   \n", ask + "   ok.bas   \r\n" + listed},
      {"quoted", "\"ok.bas\"\r\n", ask + "\"ok.bas\"\r\n" + listed},
      {"quoted, blanks after", "  \"ok.bas\"   \r\n", ask + "  \"ok.bas\"   \r\n" + listed},
      {"quote never closed", "\"ok.bas\r\n", ask + "\"ok.bas\r\n" + listed},
      {"text after the closing quote", "\"ok.bas\"x\r\nok.bas\r\n", ask + "\"ok.bas\"x" + redo},
      {"a comma", "ok.bas,\r\nok.bas\r\n", ask + "ok.bas," + redo},
      {"text after a comma", "ok.bas,x\r\nok.bas\r\n", ask + "ok.bas,x" + redo},
      {"a comma inside quotes is the name's", "\"ok,bas\"\r\n",
       ask + "\"ok,bas\"\r\nOK,BAS  12-22-1991 09:05:07\r\n\r\nFile not found", 255},
      {"an empty quoted name is the help", "\"\"\r\nx",
       ask + "\"\"\r\n-----------------------HELP TAV Source Lister"},
      {"blanks only is the help", "   \r\nx",
       ask + "   \r\n-----------------------HELP TAV Source Lister"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ProgramRun run;
    run.input = row.input;
    run.arguments = {"/p"};
    run.workingDirectory = dir.path();
    run.environment = {"TAV_LST_PRN=" + dir.path() + "/p.prn"};
    ProgramResult result = RunProgram(run);
    EXPECT_EQ(result.exitCode, row.exitCode);
    std::size_t at = result.output.find("Enter path");
    ASSERT_NE(at, std::string::npos) << result.output;
    // Only as many characters as expected are compared, so later text is free, such as the
    // failure's address or the rest of the help screen.
    EXPECT_EQ(result.output.substr(at, row.expected.size()), row.expected);
  }
}

// Changes only the ASCII letters a to z and leaves digits, slashes and other bytes alone, whatever
// the locale. The text is taken by value, so the caller's string keeps its case.
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Names as users type them: the file is found, listed whole and named as typed.
TEST(FailuresTest, FileNamesAsTyped) {
  TempDir dir;
  dir.Write("Src/Prog.Bas", "10 END\r\n");
  dir.Write("One/Two/Three/Deep.Bas", "10 END\r\n");
  dir.Write("scrn.bas", "10 END\r\n");
  dir.Write("scrn", "10 END\r\n");
  struct Row {
    const char* name;
    std::string typed;
    bool closeInput = false;
  } rows[] = {
      {"one component in the wrong case", "src/prog.bas"},
      {"several components in the wrong case", "one/TWO/three/deep.BAS"},
      {"an absolute path in the wrong case", Upper(dir.path() + "/src/prog.bas")},
      {"a file named like the screen device", "scrn.bas"},
      {"the device's letters without its colon", "SCRN"},
      // With standard input closed the file opens as descriptor 0: it is still the file.
      {"standard input closed", "src/prog.bas", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ProgramRun run;
    run.arguments = {row.typed, "/p"};
    run.closeInput = row.closeInput;
    run.workingDirectory = dir.path();
    std::string printer = dir.path() + "/p.prn";
    unlink(printer.c_str());
    run.environment = {"TAV_LST_PRN=" + printer};
    ProgramResult result = RunProgram(run);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    std::string shown = Upper(row.typed);
    EXPECT_EQ(result.output, PrinterRunConsole(shown));
    EXPECT_EQ(ReadFile(printer), OnePagePrinted(shown, {"10 END"}));
  }
}

}  // namespace
}  // namespace tav::testing
