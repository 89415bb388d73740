// Hostile input and hostile devices through the real program: each ends with its exact
// report and exit code, or lists what it was given.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <string>
#include <thread>

#include "support/run_program.h"

namespace tav::testing {
namespace {

ProgramResult ListOnPrinter(const std::string& file, const std::string& printer,
                            const std::string& options = "/p") {
  ProgramRun run;
  run.arguments = {file, options};
  run.environment = {"TAV_LST_PRN=" + printer};
  return RunProgram(run);
}

TEST(HostileTest, PrinterInADirectoryThatMayNotBeWritten) {
  TempDir dir;
  std::string source = dir.Write("prog.bas", "10 PRINT 1\r\n");
  std::string locked = dir.path() + "/locked";
  mkdir(locked.c_str(), 0555);
  ProgramRun run;
  run.arguments = {source, "/p"};
  run.environment = {"TAV_LST_PRN=" + locked + "/out.prn"};
  std::string program = TAV_LST_PATH;
  if (geteuid() == 0) {
    // Root writes into any directory: the program runs as an ordinary user instead.
    if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "root, and no setpriv";
    chmod(dir.path().c_str(), 0755);
    run.arguments.insert(run.arguments.begin(),
                         {"--reuid=65534", "--regid=65534", "--clear-groups", TAV_LST_PATH});
    program = "/usr/bin/setpriv";
    run.fixedClock = false;  // faketime's shared state is root's
  }
  ProgramResult result = RunProgram(run, program);
  chmod(locked.c_str(), 0755);
  EXPECT_EQ(result.exitCode, 255) << result.output << result.errors;
  EXPECT_TRUE(EndsWithReport(result.output, "Path/File access error")) << result.output;
}

// Every byte value but Ctrl-Z, then Ctrl-Z and text that must not be read.
TEST(HostileTest, BinaryFileReachesThePrinterByTheRules) {
  TempDir dir;
  std::string bytes;
  for (int b = 0; b < 256; ++b) {
    if (b != 26) bytes += static_cast<char>(b);
  }
  bytes += '\x1a';
  bytes += "AFTER";
  std::string source = dir.Write("binary.bin", bytes);
  std::string printer = dir.path() + "/out.prn";
  ProgramResult result = ListOnPrinter(source, printer);
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("Print of file "), std::string::npos);

  std::string printed = ReadFile(printer);
  std::array<int, 256> count{};
  for (unsigned char c : printed) ++count[c];
  // NUL is dropped, a tab becomes blanks and Ctrl-Z ends the file; every other byte
  // reaches the printer unchanged.
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    if (b == 0 || b == 9 || b == 26) {
      EXPECT_EQ(count[b], 0);
    } else {
      EXPECT_GT(count[b], 0);
    }
  }
  // The bytes 127 to 255 appear nowhere but in the listed text: once each.
  for (int b = 127; b < 256; ++b) EXPECT_EQ(count[b], 1) << b;
  EXPECT_EQ(printed.find("AFTER"), std::string::npos);
  // The file's non-blank characters from "!" on come out in their order.
  std::string expected;
  for (int b = 33; b < 256; ++b) {
    if (b != 26) expected += static_cast<char>(b);
  }
  std::size_t at = printed.find("File Date & Time");
  ASSERT_NE(at, std::string::npos);
  std::size_t next = 0;
  for (std::size_t i = at + 40; i < printed.size() && next < expected.size(); ++i) {
    if (printed[i] == expected[next]) ++next;
  }
  EXPECT_EQ(next, expected.size());
  EXPECT_EQ(printed.substr(printed.size() - 3), "\f\r\n");
}

TEST(HostileTest, LongestLineIsListedOneMoreFails) {
  TempDir dir;
  std::string longest;
  while (longest.size() < 32766) longest += "ABCDEFG ";
  longest.resize(32765);
  longest += 'Z';
  ASSERT_EQ(longest.size(), 32766u);
  std::string printer = dir.path() + "/out.prn";

  ProgramResult listed = ListOnPrinter(dir.Write("ok.bas", longest + "\r\n"), printer);
  EXPECT_EQ(listed.exitCode, 0) << listed.output;
  std::string printed = ReadFile(printer);
  // Every word of the line is printed, whole: counted as words, since the page headers
  // show the file's path, whose random part may hold any letter.
  auto words = [](const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = text.find("ABCDEFG"); at != std::string::npos;
         at = text.find("ABCDEFG", at + 1)) {
      ++count;
    }
    return count;
  };
  EXPECT_EQ(words(printed), words(longest));
  EXPECT_EQ(printed.substr(printed.size() - 3), "\f\r\n");

  ProgramResult failed = ListOnPrinter(dir.Write("bad.bas", longest + "Y\r\n"), printer);
  EXPECT_EQ(failed.exitCode, 255);
  EXPECT_TRUE(EndsWithReport(failed.output, "Illegal function call")) << failed.output;
  EXPECT_EQ(ReadFile(printer), "");

  // A line before the long one is listed and reaches the printer; the listing stops there.
  const std::string secondPath = dir.Write("second.bas", "10 REM FIRST\r\n" + longest + "Y");
  ProgramResult second = ListOnPrinter(secondPath, printer);
  EXPECT_EQ(second.exitCode, 255);
  EXPECT_TRUE(EndsWithReport(second.output, "Illegal function call"));
  std::string shown = secondPath;
  for (char& c : shown) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  const std::string whole = OnePagePrinted(shown, {"10 REM FIRST"});
  EXPECT_EQ(ReadFile(printer), whole.substr(0, whole.size() - 3));  // no closing form feed
}

TEST(HostileTest, FifoAsInput) {
  TempDir dir;
  std::string fifo = dir.path() + "/pipe.bas";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    // Opened without waiting (ENXIO until the program has it open for reading), for at
    // most ten seconds: a program that never opens it must not stall the test.
    int fd = -1;
    for (int tries = 0; tries < 1000 && fd < 0; ++tries) {
      fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (fd < 0) return;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string text;
    for (int i = 1; i <= 2000; ++i)
      text += std::to_string(i * 10) + " PRINT " + std::to_string(i) + "\r\n";
    // Several writes, so that the reader meets short reads.
    for (std::size_t at = 0; at < text.size(); at += 1000) {
      std::size_t n = std::min<std::size_t>(1000, text.size() - at);
      if (write(fd, text.data() + at, n) < 0) break;
    }
    close(fd);
  });
  std::string printer = dir.path() + "/out.prn";
  ProgramResult result = ListOnPrinter(fifo, printer);
  writer.join();
  EXPECT_EQ(result.exitCode, 0) << result.output;
  std::string printed = ReadFile(printer);
  EXPECT_NE(printed.find(" 2000  0: 20000 PRINT 2000\r\n"), std::string::npos);
  EXPECT_EQ(printed.substr(printed.size() - 3), "\f\r\n");
}

}  // namespace
}  // namespace tav::testing
