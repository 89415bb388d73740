#include "posix/io/crash_restore.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>

namespace tav {
namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = static_cast<int>(std::size(kCrashSignals));

// Everything the handler touches. An entry is filled before the count or index that
// publishes it, so that a crash in the middle of an update finds the older, whole state.
struct KeptMode {
  int fd;
  struct termios mode;
};
constexpr int kMostModes = 4;
KeptMode g_modes[kMostModes];
volatile sig_atomic_t g_modeCount = 0;

constexpr std::size_t kMostBytes = 256;
struct KeptBytes {
  int fd;
  std::size_t length;
  char bytes[kMostBytes];
};
KeptBytes g_bytes[2];                     // the one in use, and the one filled next
volatile sig_atomic_t g_bytesInUse = -1;  // -1: none

struct sigaction g_old[kSignalCount];
bool g_installed[kSignalCount] = {};

// A stack for the handler, so that it runs after the stack overflowed too (unless one was
// set already, a sanitizer's).
alignas(16) char g_stack[64 * 1024];
bool g_stackSet = false;

void Publish() {
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

void WriteKept() {
  const int inUse = g_bytesInUse;
  if (inUse < 0) return;
  const KeptBytes& kept = g_bytes[inUse];
  std::size_t done = 0;
  while (done < kept.length) {
    const ssize_t n = write(kept.fd, kept.bytes + done, kept.length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void OnCrash(int signal, siginfo_t* info, void*) {
  const int savedErrno = errno;
  WriteKept();
  // TCSANOW: a terminal that does not drain must not hold the end.
  for (int i = g_modeCount; i-- > 0;) tcsetattr(g_modes[i].fd, TCSANOW, &g_modes[i].mode);
  g_modeCount = 0;
  g_bytesInUse = -1;
  for (int i = 0; i < kSignalCount; ++i) {
    if (kCrashSignals[i] == signal && g_installed[i]) sigaction(signal, &g_old[i], nullptr);
  }
  // A signal that was sent (kill, abort) is sent again, to come once this handler returns;
  // a fault comes again by itself when the instruction runs again.
  if (info == nullptr || info->si_code <= 0) raise(signal);
  errno = savedErrno;
}

}  // namespace

void InstallCrashRestore() noexcept {
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
    stack_t ours{};
    ours.ss_sp = g_stack;
    ours.ss_size = sizeof g_stack;
    g_stackSet = sigaltstack(&ours, nullptr) == 0;
  }
  for (int i = 0; i < kSignalCount; ++i) {
    struct sigaction old {};
    if (sigaction(kCrashSignals[i], nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_sigaction = OnCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    g_installed[i] = sigaction(kCrashSignals[i], &action, &g_old[i]) == 0;
  }
}

void RemoveCrashRestore() noexcept {
  for (int i = 0; i < kSignalCount; ++i) {
    if (g_installed[i]) sigaction(kCrashSignals[i], &g_old[i], nullptr);
    g_installed[i] = false;
  }
  if (g_stackSet) {
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    g_stackSet = false;
  }
}

void KeepModeForCrash(int fd, const struct termios& mode) noexcept {
  const int count = g_modeCount;
  if (count >= kMostModes) return;
  g_modes[count] = KeptMode{fd, mode};
  Publish();
  g_modeCount = count + 1;
}

void KeepBytesForCrash(int fd, std::string_view bytes) noexcept {
  const int next = g_bytesInUse == 0 ? 1 : 0;
  KeptBytes& kept = g_bytes[next];
  kept.fd = fd;
  kept.length = std::min(bytes.size(), kMostBytes);
  std::memcpy(kept.bytes, bytes.data(), kept.length);
  Publish();
  g_bytesInUse = next;
}

void ForgetCrashRestore() noexcept {
  g_bytesInUse = -1;
  g_modeCount = 0;
}

}  // namespace tav
