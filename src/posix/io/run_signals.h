// The signals of one run, and everything their handlers touch, in this one place. The
// handlers only set the flags kept in run_signals.cpp; the program acts on them where it
// waits or reads (ActOnSignals), never inside a handler:
//  - SIGTERM, SIGHUP, and SIGINT, SIGQUIT (the terminal's keys send none during the run,
//    so these come from another program: kill, timeout): the run unwinds (EndBySignal),
//    so that destructors cancel a print job and restore the terminal; main then ends the
//    process by the same signal.
//  - SIGTSTP: the terminal is left as at an end and the process stops; after SIGCONT the
//    terminal is taken again and the run goes on where it was.
//  - SIGWINCH: the screen takes the terminal's new size at its next picture.
//  - SIGPIPE: ignored; a write to standard output whose reader has gone ends the run as
//    if by SIGPIPE (EndAsReaderGone), after the same unwinding.
// SIGTERM, SIGHUP, SIGINT, SIGQUIT and SIGTSTP are caught without SA_RESTART, so that a blocking
// read, open or poll returns EINTR and its caller comes here. The wait for a key (WaitReadable)
// takes the signals only inside the wait, so none slips in between the check and the wait; a
// blocking read of a slow input can still miss one that comes in the instant before it,
// until the input's next bytes. A signal ignored when the program
// started (nohup, a shell without job control) stays ignored.
#pragma once

namespace tav {

// Thrown where the program notices an end signal (or a reader that has gone). It is no Failure: the
// front end lets it pass, destructors run, and main re-raises the signal.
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
// cannot throw; main then ends the process by SIGPIPE.
void NoteReaderGone() noexcept;
[[noreturn]] void EndAsReaderGone();
// Stops the process as SIGTSTP does (Ctrl-Z read as a key) and returns true once it is
// continued; returns false at once when SIGTSTP was ignored at the start (no job control:
// nobody could continue it).
bool StopForJobControl();
// Waits up to `timeoutMs` (-1: for ever) until `fd` can be read: 1 when it can, 0 at the
// timeout, -1 with errno EINTR when a signal came, even one that came just before the
// wait, so that the caller acts on it (ActOnSignals) rather than waiting on.
int WaitReadable(int fd, int timeoutMs);
// Whether SIGWINCH came since the last call.
bool TakeResize() noexcept;
void SetStopListener(StopListener* listener) noexcept;
// Ends the process by `signal` with its default action (exit status 128 + signal).
[[noreturn]] void EndProcessBySignal(int signal);

}  // namespace tav
