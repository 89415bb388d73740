// Writing a listing into a pipe at the pace of its reader.
#pragma once

#include <cstddef>

namespace tav {

// The block size for writes to `fd`, after sizing its pipe. For a pipe or FIFO the pipe is
// raised to 1 MiB where the system allows it (quietly kept as it is where not), and the
// block is half the pipe's size, at most 512 KiB, so that the reader drains one block
// while the next is written: a block larger than the pipe turns every write into several
// sleeps. Anything else (a file, a device, /dev/null) gets `usual`.
std::size_t TunePipeForWriting(int fd, std::size_t usual);

}  // namespace tav
