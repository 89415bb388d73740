/*
 * Turns an errno into the fixed message a Failure carries, by operation: ENXIO is "Device
 * unavailable" on opening, "Disk not ready" on reading and "Device I/O error" on writing.
 */
#include "posix/io/os_error.h"

#include <errno.h>

namespace tav {

std::string OpenFailureMessage(int error) {
  switch (error) {
    // OpenInputFile answers ENOENT itself, since its message depends on whether the directory
    // exists.
    case ENOENT:
      return "File not found";
    case ENOTDIR:
    case ELOOP:
      return "Path not found";
    case ENAMETOOLONG:
      return "Bad file name";
    case ENXIO:
    case ENODEV:
      return "Device unavailable";
    case EAGAIN:
    case EBUSY:
    case ETXTBSY:
    case EROFS:
      return "Permission denied";
    case EMFILE:
    case ENFILE:
      return "Too many files";
    case ENOSPC:
    case EDQUOT:
      return "Device fault";
    case EIO:
      return "Device I/O error";
    case ENOMEM:
      return "Out of memory";
    // EBADF, passed for a standard input closed at the start, lands here too.
    default:  // EACCES, EPERM, EISDIR and the rest
      return "Path/File access error";
  }
}

std::string ReadFailureMessage(int error) {
  switch (error) {
    case ENXIO:
    case ENODEV:
      return "Disk not ready";
    default:
      return "Device I/O error";
  }
}

std::string WriteFailureMessage(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // a file-size limit (ulimit -f) is a full disk
      return "Device fault";
    // Includes WriteAll's EIO for a write of nothing, and its EINTR after an end signal.
    default:
      return "Device I/O error";
  }
}

}  // namespace tav
