#include "posix/io/standard_streams.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

namespace tav {
namespace {

bool g_closed[3] = {false, false, false};

}  // namespace

void HoldClosedStandardStreams() noexcept {
  for (int fd = 0; fd < 3; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    g_closed[fd] = true;
    // Descriptors are given lowest first: the closed one below fd is taken already.
    int held = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (held >= 0 && held != fd) {
      dup2(held, fd);
      close(held);
    }
  }
}

bool StandardStreamWasClosed(int fd) noexcept {
  return fd >= 0 && fd < 3 && g_closed[fd];
}

}  // namespace tav
