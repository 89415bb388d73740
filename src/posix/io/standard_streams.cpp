/*
 * Fills closed standard descriptors at the start, remembering in g_closed which they were, and can
 * give a standard pipe a second descriptor of its own.
 */
#include "posix/io/standard_streams.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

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
    // If /dev/null could not be opened for 0 but can be for 1, the open returns 0; it is then
    // moved to 1.
    if (held >= 0 && held != fd) {
      dup2(held, fd);
      close(held);
    }
  }
}

bool StandardStreamWasClosed(int fd) noexcept {
  return fd >= 0 && fd < 3 && g_closed[fd];
}

int OpenStandardPipeAnew(int fd, int access, const struct stat& info) noexcept {
  if (!S_ISFIFO(info.st_mode)) return -1;
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  const int opened = open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (opened < 0) return -1;
  struct stat openedInfo;
  // Only a descriptor of the very same pipe, by device and inode, is handed out.
  if (fstat(opened, &openedInfo) == 0 && openedInfo.st_dev == info.st_dev &&
      openedInfo.st_ino == info.st_ino) {
    return opened;
  }
  close(opened);
  return -1;
}

}  // namespace tav
