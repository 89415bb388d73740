/*
 * Enlarges the pipe behind a descriptor where it can and derives the writer's block size from the
 * size the pipe really has.
 */
#include "posix/io/pipe_tuning.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

namespace tav {
namespace {

constexpr int kWantedPipeSize = 1024 * 1024;
constexpr std::size_t kLargestBlock = 512 * 1024;

}  // namespace

std::size_t TunePipeForWriting(int fd, std::size_t usual) {
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISFIFO(status.st_mode)) return usual;
#if defined(F_SETPIPE_SZ) && defined(F_GETPIPE_SZ)
  // Refused above /proc/sys/fs/pipe-max-size or the user's pipe quota: the pipe stays.
  (void)fcntl(fd, F_SETPIPE_SZ, kWantedPipeSize);
  const int size = fcntl(fd, F_GETPIPE_SZ);
  if (size <= 0) return usual;
  // A 64 KiB pipe gives 32 KiB, or `usual` if larger. The inner min keeps the lower bound within
  // the upper, as clamp requires.
  return std::clamp(static_cast<std::size_t>(size) / 2, std::min(usual, kLargestBlock),
                    kLargestBlock);
#else
  return usual;
#endif
}

}  // namespace tav
