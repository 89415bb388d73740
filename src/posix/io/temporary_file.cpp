#include "posix/io/temporary_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace tav {

int OpenTemporaryFile() {
  const char* variable = getenv("TMPDIR");
  const std::string directory = variable != nullptr && *variable == '/' ? variable : "/tmp";
  const int fd = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // A file system without unnamed files: a named one, unlinked at once.
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  std::string name = directory + "/tav_lst.XXXXXX";
  const int named = mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) unlink(name.c_str());
  return named;
}

}  // namespace tav
