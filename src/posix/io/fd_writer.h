// Writing a whole block to a file descriptor, and whether a descriptor may keep one waiting.
#pragma once

#include <cstddef>

struct stat;

namespace tav {

// Whether a read or a write of what `info` describes may wait for long: not of a file on
// disk, nor of a memory device (/dev/null, /dev/zero, /dev/urandom: major 1), which take
// and give at once.
bool MayWait(const struct stat& info);

// Writes all `size` bytes, retrying after interruptions and short writes. Returns 0, or
// the errno of the write that failed (EIO for a write that wrote nothing; EINTR once
// SIGTERM or SIGHUP came, which the caller ends the run by: see run_signals.h).
int WriteAll(int fd, const char* data, std::size_t size);

// How a write to a printer may have to wait, as its descriptor tells: never long (a file on
// disk), for room that the descriptor reports (non-blocking: the program's own pipe or
// FIFO), or for room asked for before each write (a blocking descriptor that may wait: a
// device, or one shared with other programs).
enum class WriteWaits { kNever, kNonBlocking, kAskFirst };
WriteWaits WriteWaitsOf(int fd);

// WriteAll for a printer that may stall: where a write would wait, it waits with the
// terminal's keys watched (WaitShowing), so a break key can end the run (BreakAtPause).
// `quietly`: the wait never throws, and a break key or an end signal gives up (EINTR).
int WriteAllWatching(int fd, const char* data, std::size_t size, WriteWaits waits,
                     bool quietly = false);

}  // namespace tav
