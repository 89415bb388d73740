#include "posix/io/run_signals.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>

#include "platform/console.h"
#include "posix/io/crash_restore.h"

namespace tav {
namespace {

// Everything a handler touches.
volatile sig_atomic_t g_endSignal = 0;
volatile sig_atomic_t g_stopRequested = 0;
volatile sig_atomic_t g_resized = 0;

void OnEnd(int signal) {
  // The first end signal wins: a SIGHUP after a SIGTERM does not change which one ends the
  // process.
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
WaitListener* g_waitListener = nullptr;
bool g_breakKey = false;  // a break key came while waiting: the run is ending
bool g_jobControl = false;

struct Saved {
  int signal;
  struct sigaction old;
  bool installed;
};
Saved g_saved[] = {{SIGTERM, {}, false},  {SIGHUP, {}, false}, {SIGTSTP, {}, false},
                   {SIGWINCH, {}, false}, {SIGINT, {}, false}, {SIGQUIT, {}, false},
                   {SIGPIPE, {}, false},  {SIGXFSZ, {}, false}};

void Install(Saved& saved, void (*handler)(int), int flags, bool keepIgnored) {
  struct sigaction old {};
  if (sigaction(saved.signal, nullptr, &old) != 0) return;
  // `installed` stays false here, so the destructor leaves this signal alone.
  if (keepIgnored && old.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  if (sigaction(saved.signal, &action, &saved.old) == 0) saved.installed = true;
}

// `wholeGroup`: the stop the terminal's Ctrl-Z would have made, which stops every
// program of the job (the others of a pipeline too), so that the shell gets the job back.
void StopNow(bool wholeGroup) {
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
  // The process stands here until SIGCONT.
  if (!wholeGroup || kill(0, SIGTSTP) != 0) raise(SIGTSTP);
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
  Install(g_saved[7], SIG_IGN, 0, false);  // a write past the file-size limit fails (EFBIG)
  InstallCrashRestore();
}

RunSignals::~RunSignals() {
  RemoveCrashRestore();
  for (Saved& saved : g_saved) {
    if (saved.installed) sigaction(saved.signal, &saved.old, nullptr);
    saved.installed = false;
  }
  g_jobControl = false;
}

void ActOnSignals() {
  if (g_stopRequested) StopNow(false);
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
  StopNow(true);
  ActOnSignals();
  return true;
}

namespace {

// The signals the program acts on; a wait lets them in only while it waits, so that none
// slips in between the check of the flags and the wait.
sigset_t ActedSignals() {
  sigset_t acted;
  sigemptyset(&acted);
  for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP}) sigaddset(&acted, signal);
  return acted;
}

// ppoll with the acted signals let in only while waiting: the count of ready descriptors,
// 0 at the timeout, -1 with errno EINTR when a signal came (or had come).
int PollLettingSignalsIn(struct pollfd* fds, nfds_t count, int timeoutMs) {
  sigset_t acted = ActedSignals(), old;
  sigprocmask(SIG_BLOCK, &acted, &old);
  int result = -1;
  if (g_endSignal != 0 || g_stopRequested) {
    errno = EINTR;
  } else {
    struct timespec timeout {
      timeoutMs / 1000, (timeoutMs % 1000) * 1000000L
    };
    result = ppoll(fds, count, timeoutMs < 0 ? nullptr : &timeout, &old);
  }
  int error = errno;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  errno = error;
  return result;
}

constexpr std::size_t kMostWatched = 4;
// A wait shorter than this is no stall: nothing is drawn for it.
constexpr int kMomentMs = 10;

}  // namespace

bool WaitWatching(int fd, short events, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // A terminal that hung up or failed is watched no more in this wait: it would be
  // ready for ever (SIGHUP ends the run anyway).
  bool dropped[kMostWatched] = {};
  for (;;) {
    struct pollfd fds[1 + kMostWatched];
    nfds_t count = 0;
    fds[count++] = {fd, events, 0};
    const std::vector<int> none;
    const std::vector<int>& keys = g_waitListener != nullptr ? g_waitListener->WatchedKeys() : none;
    const std::size_t watched = std::min(keys.size(), kMostWatched);
    for (std::size_t i = 0; i < watched; ++i) {
      fds[count++] = {dropped[i] ? -1 : keys[i], POLLIN, 0};
    }
    int left = -1;
    if (timeoutMs >= 0) {
      auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      left = static_cast<int>(std::max<std::int64_t>(rest.count(), 0));
    }
    int n = PollLettingSignalsIn(fds, count, left);
    if (n < 0) {
      if (errno != EINTR) return true;  // the read or write itself tells what is wrong
      ActOnSignals();
      continue;
    }
    if (n == 0) return false;
    if (fds[0].revents != 0) return true;
    // One terminal's keys at a time, then asked again: two descriptors may be one terminal
    // (standard input and /dev/tty), whose keys the first read took.
    for (std::size_t i = 0; i < watched; ++i) {
      const short got = fds[1 + i].revents;
      if ((got & POLLIN) != 0) {
        g_waitListener->TakeWatchedKeys(keys[i]);
        break;
      }
      if (got != 0) dropped[i] = true;
    }
  }
}

WaitOutcome WaitWatchingWithin(int fd, short events, int timeoutMs) noexcept {
  try {
    return WaitWatching(fd, events, timeoutMs) ? WaitOutcome::kReady : WaitOutcome::kTimeout;
  } catch (const BreakAtPause&) {
    return WaitOutcome::kBreak;
  } catch (...) {
    return WaitOutcome::kEnd;
  }
}

void NoteBreakKey() noexcept {
  g_breakKey = true;
}

bool BreakKeyCame() noexcept {
  return g_breakKey;
}

bool WaitWatchingQuietly(int fd, short events, int timeoutMs) noexcept {
  return WaitWatchingWithin(fd, events, timeoutMs) == WaitOutcome::kReady;
}

void WaitShowing(int fd, short events) {
  if (WaitWatching(fd, events, kMomentMs)) return;
  ShowBeforeWait();
  WaitWatching(fd, events, -1);
}

void ShowBeforeWait() noexcept {
  if (g_waitListener != nullptr) g_waitListener->BeforeWait();
}

void SetWaitListener(WaitListener* listener) noexcept {
  g_waitListener = listener;
}

int WaitReadable(int fd, int timeoutMs) {
  struct pollfd readable {
    fd, POLLIN, 0
  };
  const int result = PollLettingSignalsIn(&readable, 1, timeoutMs);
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
