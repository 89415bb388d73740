// The signals of one run, and everything their handlers touch, in this one place. The
// handlers only set the flags kept in run_signals.cpp; the program acts on them where it
// waits or reads (ActOnSignals), never inside a handler:
//  - SIGTERM, SIGHUP: the run unwinds (EndBySignal), so that destructors cancel a print
//    job and restore the terminal; main then ends the process by the same signal.
//  - SIGTSTP: the terminal is left as at an end and the process stops; after SIGCONT the
//    terminal is taken again and the run goes on where it was.
//  - SIGWINCH: the screen takes the terminal's new size at its next picture.
//  - SIGINT, SIGQUIT: ignored, the break keys are read as keys; SIGPIPE: ignored, a closed
//    pipe is a write error.
// SIGTERM, SIGHUP and SIGTSTP are caught without SA_RESTART, so that a blocking read, open
// or poll returns EINTR and its caller comes here. The wait for a key (WaitReadable) takes
// the signals only inside the wait, so none slips in between the check and the wait; a
// blocking read of a slow input can still miss one that comes in the instant before it,
// until the input's next bytes. A signal ignored when the program
// started (nohup, a shell without job control) stays ignored.
#pragma once

namespace tav {

// Thrown where the program notices SIGTERM or SIGHUP. It is no Failure: the front end lets
// it pass, destructors run, and main re-raises the signal.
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
// SIGTERM and SIGHUP. Called at every EINTR of a blocking call and between input blocks.
void ActOnSignals();
// The end signal that came (SIGTERM or SIGHUP), or 0.
int EndSignalPending() noexcept;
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
