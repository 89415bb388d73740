// Standard input, output and error as the program was started with them.
#pragma once

struct stat;

namespace tav {

// Puts /dev/null on each of descriptors 0, 1 and 2 that is closed, opened the other way
// round (standard input for writing, standard output and error for reading), so that every
// read or write of it still fails as on a closed descriptor, while no file the program
// opens later can take its number and receive text meant for the console. Called first.
void HoldClosedStandardStreams() noexcept;
// Whether descriptor `fd` (0, 1 or 2) was closed when the program started.
bool StandardStreamWasClosed(int fd) noexcept;
// Standard stream `fd` (0 or 1), whose fstat is `info`, opened anew for `access`
// (O_RDONLY, O_WRONLY) and non-blocking when it is a pipe (Linux opens a pipe's
// /proc/self/fd entry as a FIFO), so that the program's descriptor can be non-blocking
// without changing the one the stream shares with other programs; -1 when it is no pipe
// or that open fails.
int OpenStandardPipeAnew(int fd, int access, const struct stat& info) noexcept;

}  // namespace tav
