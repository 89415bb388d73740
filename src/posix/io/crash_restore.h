// The terminal whole after a crash. A fault in the program or in a library (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT) runs no destructor, so what puts the terminal back is
// kept here beforehand, where the crash's handler can reach it without allocating or
// locking: the modes the run changed, and the bytes that undo its settings of the screen.
// The handler writes the bytes, puts the modes back, and lets the process end by the
// signal as it would have without it (a handler that was there before, a sanitizer's,
// gets the signal then).
#pragma once

#include <termios.h>

#include <string_view>

namespace tav {

// Installs the handlers; RunSignals does, for the run. A signal ignored at the start stays
// ignored.
void InstallCrashRestore() noexcept;
void RemoveCrashRestore() noexcept;

// The mode to put back on `fd` at a crash (the first few devices; the first mode kept for
// each is the one found).
void KeepModeForCrash(int fd, const struct termios& mode) noexcept;
// The bytes written to `fd` at a crash, before the modes (at most 256; replaces the last).
void KeepBytesForCrash(int fd, std::string_view bytes) noexcept;
// Nothing is to be put back any more: the terminal was put back as at an end.
void ForgetCrashRestore() noexcept;

}  // namespace tav
