// A crash puts the terminal back before the process ends by its signal: in a child that
// crashes for real (a fault, a stack that overflows, abort), the kept bytes reach their
// descriptor, the kept mode is the terminal's again, and the child ends by the signal.
#include "posix/io/crash_restore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace tav {
namespace {

volatile int g_depthLimit = 1 << 30;

// A page that may not be touched, rather than a null pointer, which a sanitizer stops at.
void WriteToAForbiddenPage() {
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) return;
  *static_cast<volatile int*>(page) = 1;
}

int Deeper(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (depth == g_depthLimit) return frame[0];
  return Deeper(depth + 1) + frame[0];
}

void OverflowTheStack() {
  (void)Deeper(0);
}

void Abort() {
  abort();
}

struct Pty {
  int master = -1;
  int slave = -1;
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  }
  ~Pty() {
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
  }
};

bool SameMode(const struct termios& a, const struct termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST(CrashRestoreTest, ACrashPutsTheTerminalBackAndEndsByItsSignal) {
  struct Case {
    const char* name;
    void (*crash)();
    int signal;
  };
  const Case cases[] = {
      {"a write to a forbidden page", WriteToAForbiddenPage, SIGSEGV},
      {"a stack that overflows", OverflowTheStack, SIGSEGV},
      {"abort", Abort, SIGABRT},
  };
  for (const Case& c : cases) {
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    struct termios found;
    ASSERT_EQ(tcgetattr(pty.slave, &found), 0);
    int bytes[2];
    ASSERT_EQ(pipe(bytes), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      struct rlimit noCore {};
      setrlimit(RLIMIT_CORE, &noCore);
      // The defaults, not a sanitizer's handlers: the end is the signal's own.
      for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::signal(signal, SIG_DFL);
      InstallCrashRestore();
      KeepModeForCrash(pty.slave, found);
      struct termios raw = found;
      raw.c_lflag &= ~(ICANON | ECHO | ISIG);
      tcsetattr(pty.slave, TCSANOW, &raw);
      KeepBytesForCrash(bytes[1], "\x1b[?25h");
      c.crash();
      _exit(0);
    }
    close(bytes[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.name << ": " << status;
    char got[64];
    const ssize_t n = read(bytes[0], got, sizeof got);
    close(bytes[0]);
    EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0), "\x1b[?25h") << c.name;
    struct termios after;
    ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
    EXPECT_TRUE(SameMode(found, after)) << c.name;
  }
}

}  // namespace
}  // namespace tav
