#include "posix/io/fd_writer.h"

#include <errno.h>
#include <unistd.h>

#include "posix/io/run_signals.h"

namespace tav {

int WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      // SIGTERM or SIGHUP broke a write that blocks (a printer FIFO nobody drains): give
      // up, so that the run can end by the signal rather than wait for ever.
      if (errno == EINTR && EndSignalPending() == 0) continue;
      return errno;
    }
    if (n == 0) return EIO;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace tav
