// Writing a whole block to a file descriptor.
#pragma once

#include <cstddef>

namespace tav {

// Writes all `size` bytes, retrying after interruptions and short writes. Returns 0, or
// the errno of the write that failed (EIO for a write that wrote nothing; EINTR once
// SIGTERM or SIGHUP came, which the caller ends the run by: see run_signals.h).
int WriteAll(int fd, const char* data, std::size_t size);

}  // namespace tav
