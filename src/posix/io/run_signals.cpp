#include "posix/io/run_signals.h"

#include <errno.h>
#include <signal.h>
#include <sys/select.h>
#include <unistd.h>

#include <initializer_list>

namespace tav {
namespace {

// Everything a handler touches.
volatile sig_atomic_t g_endSignal = 0;
volatile sig_atomic_t g_stopRequested = 0;
volatile sig_atomic_t g_resized = 0;

void OnEnd(int signal) {
  if (g_endSignal == 0) g_endSignal = signal;
}
void OnStop(int) {
  g_stopRequested = 1;
}
void OnResize(int) {
  g_resized = 1;
}

// The rest is used outside the handlers only.
StopListener* g_stopListener = nullptr;
bool g_jobControl = false;

struct Saved {
  int signal;
  struct sigaction old;
  bool installed;
};
Saved g_saved[] = {{SIGTERM, {}, false},  {SIGHUP, {}, false}, {SIGTSTP, {}, false},
                   {SIGWINCH, {}, false}, {SIGINT, {}, false}, {SIGQUIT, {}, false},
                   {SIGPIPE, {}, false}};

void Install(Saved& saved, void (*handler)(int), int flags, bool keepIgnored) {
  struct sigaction old {};
  if (sigaction(saved.signal, nullptr, &old) != 0) return;
  if (keepIgnored && old.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  if (sigaction(saved.signal, &action, &saved.old) == 0) saved.installed = true;
}

void StopNow() {
  g_stopRequested = 0;
  if (!g_jobControl) return;
  if (g_stopListener != nullptr) g_stopListener->BeforeStop();
  struct sigaction standard {
  }, ours{};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(SIGTSTP, &standard, &ours);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);  // the process stands here until SIGCONT
  sigaction(SIGTSTP, &ours, nullptr);
  g_stopRequested = 0;
  if (g_stopListener != nullptr) g_stopListener->AfterContinue();
}

}  // namespace

RunSignals::RunSignals() {
  Install(g_saved[0], OnEnd, 0, true);
  Install(g_saved[1], OnEnd, 0, true);
  Install(g_saved[2], OnStop, 0, true);
  g_jobControl = g_saved[2].installed;
  Install(g_saved[3], OnResize, SA_RESTART, false);
  Install(g_saved[4], OnEnd, 0, true);
  Install(g_saved[5], OnEnd, 0, true);
  Install(g_saved[6], SIG_IGN, 0, false);
}

RunSignals::~RunSignals() {
  for (Saved& saved : g_saved) {
    if (saved.installed) sigaction(saved.signal, &saved.old, nullptr);
    saved.installed = false;
  }
  g_jobControl = false;
}

void ActOnSignals() {
  if (g_stopRequested) StopNow();
  if (g_endSignal != 0) throw EndBySignal{g_endSignal};
}

int EndSignalPending() noexcept {
  return g_endSignal;
}

void NoteReaderGone() noexcept {
  if (g_endSignal == 0) g_endSignal = SIGPIPE;
}

void EndAsReaderGone() {
  NoteReaderGone();
  throw EndBySignal{g_endSignal};
}

bool StopForJobControl() {
  if (!g_jobControl) return false;
  StopNow();
  ActOnSignals();
  return true;
}

int WaitReadable(int fd, int timeoutMs) {
  sigset_t acted, old;
  sigemptyset(&acted);
  for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP}) sigaddset(&acted, signal);
  sigprocmask(SIG_BLOCK, &acted, &old);
  int result = -1;
  if (g_endSignal != 0 || g_stopRequested) {
    errno = EINTR;
  } else {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    struct timespec timeout {
      timeoutMs / 1000, (timeoutMs % 1000) * 1000000L
    };
    // The signals are let in only while waiting.
    result = pselect(fd + 1, &readable, nullptr, nullptr, timeoutMs < 0 ? nullptr : &timeout, &old);
  }
  int error = errno;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  errno = error;
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

bool TakeResize() noexcept {
  if (!g_resized) return false;
  g_resized = 0;
  return true;
}

void SetStopListener(StopListener* listener) noexcept {
  g_stopListener = listener;
}

void EndProcessBySignal(int signal) {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  _exit(128 + signal);
}

}  // namespace tav
