// The signals of one run, and everything their handlers touch, in this one place. The
// handlers only set the flags kept in run_signals.cpp; the program acts on them where it
// waits or reads (ActOnSignals), never inside a handler:
//  - SIGTERM, SIGHUP, and SIGINT, SIGQUIT (the terminal's keys send none during the run,
//    so these come from another program: kill, timeout): the run unwinds (EndBySignal),
//    so that destructors cancel a print job and restore the terminal; PosixProcess then ends the
//    process by the same signal.
//  - SIGTSTP: the terminal is left as at an end and the process stops; after SIGCONT the
//    terminal is taken again and the run goes on where it was.
//  - SIGWINCH: the screen takes the terminal's new size at its next picture.
//  - SIGPIPE: ignored; a write to standard output whose reader has gone ends the run as
//    if by SIGPIPE (EndAsReaderGone), after the same unwinding.
//  - SIGXFSZ: ignored; a write past the file-size limit fails with EFBIG, a full disk.
// SIGTERM, SIGHUP, SIGINT, SIGQUIT and SIGTSTP are caught without SA_RESTART, so that a
// blocking read, open or poll returns EINTR and its caller comes here. The waits
// (WaitReadable for a key, WaitWatching for the input, the printer or the print server)
// take the signals only inside the wait, so none slips in between the check and the wait.
// A signal ignored when the program started (nohup, a shell without job control) stays
// ignored. A crash puts the terminal back first (crash_restore.h).
#pragma once

#include <vector>

namespace tav {

// Thrown where the program notices an end signal (or a reader that has gone). It is no Failure: the
// front end lets it pass, destructors run, and PosixProcess ends the process by the signal.
struct EndBySignal {
  int signal;
};

// What is done with the terminal around a stop (the terminal registers itself).
class StopListener {
 public:
  virtual void BeforeStop() noexcept = 0;
  virtual void AfterContinue() = 0;

 protected:
  ~StopListener() = default;
};

// What the program watches while it waits for something that may not come (its input, its
// printer, the print server): the terminal's keys, which the run reads itself since they
// send no signal. The terminal registers itself.
class WaitListener {
 public:
  // Shows everything listed so far, before a wait that may be long.
  virtual void BeforeWait() noexcept = 0;
  // The terminal descriptors whose keys are watched during a wait (none: empty).
  virtual const std::vector<int>& WatchedKeys() const noexcept = 0;
  // Keys came on `fd`: Ctrl-C and Ctrl-\ end the run (BreakAtPause), Ctrl-Z stops it (job
  // control), any other key is kept for the next wait for a key.
  virtual void TakeWatchedKeys(int fd) = 0;

 protected:
  ~WaitListener() = default;
};

// Installs the handlers for the run and puts the old ones back at its end.
class RunSignals {
 public:
  RunSignals();
  ~RunSignals();
  RunSignals(const RunSignals&) = delete;
  RunSignals& operator=(const RunSignals&) = delete;
};

// Acts on what the handlers noted: stops and continues for SIGTSTP, throws EndBySignal for
// an end signal. Called at every EINTR of a blocking call and between input blocks.
void ActOnSignals();
// The end signal that came (SIGTERM, SIGHUP, SIGINT, SIGQUIT, or SIGPIPE for a reader
// that has gone), or 0.
int EndSignalPending() noexcept;
// Standard output's reader has gone (EPIPE): the run is to end as a filter ended by SIGPIPE
// does, at once and without a report. NoteReaderGone only records it, for the paths that
// cannot throw; PosixProcess then ends the process by SIGPIPE.
void NoteReaderGone() noexcept;
[[noreturn]] void EndAsReaderGone();
// Stops the process group as the terminal's Ctrl-Z does (Ctrl-Z read as a key: the other
// programs of a pipeline stop too) and returns true once the process is continued; returns false at
// once when SIGTSTP was ignored at the start (no job control: nobody could continue it).
bool StopForJobControl();
// Waits up to `timeoutMs` (-1: for ever) until `fd` can be read: 1 when it can, 0 at the
// timeout, -1 with errno EINTR when a signal came, even one that came just before the
// wait, so that the caller acts on it (ActOnSignals) rather than waiting on.
int WaitReadable(int fd, int timeoutMs);
// Waits until `fd` (-1: none) is ready for `events` (POLLIN, POLLOUT) or `timeoutMs` passed
// (-1: for ever), with the terminal's keys watched and the signals acted on meanwhile:
// true when `fd` is ready (or reports an error or a hang-up, which its next read or
// write tells), false at the timeout. Throws BreakAtPause, or EndBySignal.
bool WaitWatching(int fd, short events, int timeoutMs);
// The same for a caller that must not throw (a destructor): false at the timeout, and at
// once when a break key or an end signal came, so that the caller gives up.
bool WaitWatchingQuietly(int fd, short events, int timeoutMs) noexcept;
// The same inside a library's callback, through whose frames nothing may be thrown: what
// the wait came to. kBreak: a break key (BreakAtPause was due); kEnd: an end signal came
// (ActOnSignals throws it once the library returns).
enum class WaitOutcome { kReady, kTimeout, kBreak, kEnd };
WaitOutcome WaitWatchingWithin(int fd, short events, int timeoutMs) noexcept;
// A break key came during a wait (the terminal notes it before it throws BreakAtPause):
// the run is ending by it, so nothing waits any more for a printer (a destructor), and the
// caller that gets control back from a library that waited ends the run with it.
void NoteBreakKey() noexcept;
bool BreakKeyCame() noexcept;
// Waits for ever until `fd` is ready for `events`, as WaitWatching does; when it is not
// ready within a moment, what is listed so far is shown first (ShowBeforeWait), so that
// the picture of a listing that waits is up to date while data that flows costs no drawing.
void WaitShowing(int fd, short events);
// Has the listener show what is listed so far (WaitListener::BeforeWait).
void ShowBeforeWait() noexcept;
void SetWaitListener(WaitListener* listener) noexcept;
// Whether SIGWINCH came since the last call.
bool TakeResize() noexcept;
void SetStopListener(StopListener* listener) noexcept;
// Ends the process by `signal` with its default action (exit status 128 + signal).
[[noreturn]] void EndProcessBySignal(int signal);

}  // namespace tav
