#include "posix/io/fd_writer.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

bool MayWait(const struct stat& info) {
  return !S_ISREG(info.st_mode) && !S_ISBLK(info.st_mode) &&
         !(S_ISCHR(info.st_mode) && major(info.st_rdev) == 1);
}

WriteWaits WriteWaitsOf(int fd) {
  struct stat info;
  // Not a system call more for what takes every write at once.
  if (fstat(fd, &info) == 0 && !MayWait(info)) return WriteWaits::kNever;
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_NONBLOCK) != 0 ? WriteWaits::kNonBlocking : WriteWaits::kAskFirst;
}

namespace {

// Waits until `fd` takes more; false when the quiet wait gave up.
bool WaitForRoom(int fd, bool quietly) {
  if (!quietly) {
    WaitShowing(fd, POLLOUT);
    return true;
  }
  return WaitWatchingQuietly(fd, POLLOUT, -1);
}

}  // namespace

int WriteAllWatching(int fd, const char* data, std::size_t size, WriteWaits waits, bool quietly) {
  if (waits == WriteWaits::kNever) return WriteAll(fd, data, size);
  while (size > 0) {
    if (waits == WriteWaits::kAskFirst) {
      struct pollfd room {
        fd, POLLOUT, 0
      };
      if (poll(&room, 1, 0) == 0 && !WaitForRoom(fd, quietly)) return EINTR;
    }
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        if (!WaitForRoom(fd, quietly)) return EINTR;
        continue;
      }
      if (errno == EINTR && EndSignalPending() == 0) continue;
      return errno;
    }
    if (n == 0) return EIO;
    data += n;
    size -= static_cast<std::size_t>(n);
    // A non-blocking write that took part of the block found the pipe full.
    if (size > 0 && waits == WriteWaits::kNonBlocking && !WaitForRoom(fd, quietly)) return EINTR;
  }
  return 0;
}

}  // namespace tav
