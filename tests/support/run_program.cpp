/*
 * Starts a program in a child process, feeds it input through a pipe and gathers what it writes,
 * and builds or checks the text that tests compare with such output. RunProgram prepares pipes and
 * environment before the fork; the child arranges its descriptors and replaces itself by execve,
 * while the parent serves all three pipes from one poll loop and then reaps the child. Serving
 * them together matters, since a child blocked on a full output pipe would stop reading its input.
 * The text helpers run no process and hold the fixed date and time that RunProgram gives to
 * faketime.
 */
#include "support/run_program.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tav::testing {
namespace {

constexpr char kFakeTimeLibrary[] = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

void SetNonBlocking(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

}  // namespace

bool HaveFakeTime() {
  return access(kFakeTimeLibrary, R_OK) == 0;
}

ProgramResult RunProgram(const ProgramRun& run, const std::string& path) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");

  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "TZ=UTC", "LANG=C"};
  if (run.fixedClock && HaveFakeTime()) {
    env.push_back(std::string("LD_PRELOAD=") + kFakeTimeLibrary);
    env.push_back("FAKETIME=1991-12-22 09:05:07");
    env.push_back("FAKETIME_DONT_FAKE_MONOTONIC=1");
    env.push_back("NO_FAKE_STAT=1");
  }
  // A sanitizer build runs its children with the test's sanitizer settings (the faketime
  // preload needs verify_asan_link_order=0 there).
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  for (const std::string& e : run.environment) env.push_back(e);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    setsid();  // no controlling terminal: /dev/tty cannot be opened
    if (run.closeInput) {
      close(STDIN_FILENO);
    } else if (!run.inputFile.empty()) {
      int file = open(run.inputFile.c_str(), O_RDONLY);
      // _exit ends the child without running the test process's exit handlers or flushing its
      // copied stdio buffers, which could write the test's own output twice.
      if (file < 0 || dup2(file, STDIN_FILENO) < 0) _exit(126);
      close(file);
    } else {
      dup2(in[0], STDIN_FILENO);
    }
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    // A child that kept in[1] would hold its own input open for writing and never read end of
    // file.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    if (!run.workingDirectory.empty() && chdir(run.workingDirectory.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : run.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // Returns only on failure, so reaching the next line gives exit code 127.
    execve(path.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  // With the parent's copies of the write ends closed, read returns 0 once the last process
  // holding them is gone.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // A write to a child that has closed its input then fails with an error instead of killing the
  // test; the setting stays in force for the whole process.
  signal(SIGPIPE, SIG_IGN);
  SetNonBlocking(in[1]);
  SetNonBlocking(out[0]);
  SetNonBlocking(err[0]);

  ProgramResult result;
  std::size_t written = 0;
  if (run.input.empty()) {
    close(in[1]);
    in[1] = -1;
  }
  // One deadline covers the whole exchange: each pass polls only for the time left, so steady
  // output does not extend it.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(run.timeoutSeconds);
  bool outOpen = true, errOpen = true;
  while (outOpen || errOpen) {
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    // poll skips a negative descriptor and clears its revents, so a closed stream cannot wake the
    // loop again.
    if (!outOpen) fds[0].fd = -1;
    if (!errOpen) fds[1].fd = -1;
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now())
                                    .count());
    if (left <= 0) {
      // The waitpid below then normally reports SIGKILL, leaving exitCode at -1 and signal at 9.
      kill(pid, SIGKILL);
      break;
    }
    poll(fds, 3, left);
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
        ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
          (i == 0 ? result.output : result.errors).append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EAGAIN) {
          (i == 0 ? outOpen : errOpen) = false;
        }
      }
    }
    if (in[1] >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(in[1], run.input.data() + written, run.input.size() - written);
      // A pipe may take only part of the input; the next pass goes on from `written`.
      if (n > 0) written += static_cast<std::size_t>(n);
      if (n < 0 || written == run.input.size()) {
        close(in[1]);
        in[1] = -1;
      }
    }
  }
  if (in[1] >= 0) close(in[1]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

std::string PrinterRunConsole(const std::string& shown) {
  return "\r\n             TAV Source Lister - Extended Version 1.01\r\n"
         "  A paginating lister for BASIC and C sources, for POSIX terminals and printers\r\n\r\n" +
         shown + "  12-22-1991 09:05:07\r\nPrint of file " + shown + " is complete.\r\n";
}

std::string OnePagePrinted(const std::string& shown, const std::vector<std::string>& lines) {
  const std::string margin(10, ' ');
  std::string printed = margin + "Page   1  " + shown + "  12-22-1991 09:05:07\r\n\r\n" + margin +
                        "File Date & Time = 12-21-1991, 17:33:00\r\n\r\n";
  int number = 0;
  for (const std::string& line : lines) {
    const std::string digits = std::to_string(++number);
    printed += margin + std::string(5 - digits.size(), ' ') + digits + "  0: " + line + "\r\n";
  }
  return printed + "\f\r\n";
}

bool EndsWithReport(const std::string& output, const std::string& message) {
  const std::string head = "\r\n" + message + " in module TAV_LST1 at address ";
  // Nine characters of code and two of line end follow the head; the text before them is ignored.
  const std::size_t size = head.size() + 9 + 2;
  if (output.size() < size) return false;
  std::string tail = output.substr(output.size() - size);
  if (tail.compare(0, head.size(), head) != 0 || tail.compare(size - 2, 2, "\r\n") != 0) {
    return false;
  }
  std::string code = tail.substr(head.size(), 9);
  for (std::size_t i = 0; i < code.size(); ++i) {
    bool hex = (code[i] >= '0' && code[i] <= '9') || (code[i] >= 'A' && code[i] <= 'F');
    // Position 4 must be the colon and the other eight uppercase hex digits: "0A1F:03C2" passes,
    // "0a1f:03c2" does not.
    if (i == 4 ? code[i] != ':' : !hex) return false;
  }
  return true;
}

}  // namespace tav::testing
