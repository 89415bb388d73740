#include "posix/io/input_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "platform/failure.h"
#include "posix/io/fd_writer.h"
#include "posix/io/os_error.h"
#include "posix/io/run_signals.h"
#include "posix/io/standard_streams.h"

namespace tav {
namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The entry of `directory` named like `component` in any case; the least in byte order.
std::optional<std::string> FindEntry(const std::string& directory, const std::string& component) {
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* entry = readdir(dir)) {
    std::string_view entryName = entry->d_name;
    if (SameIgnoringCase(entryName, component) && (!best || entryName < *best)) {
      best = std::string(entryName);
    }
  }
  closedir(dir);
  return best;
}

std::vector<std::string> Components(const std::string& name) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t slash = name.find('/', start);
    if (slash == std::string::npos) slash = name.size();
    parts.push_back(name.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

// Why `name` cannot be opened when it does not exist: its directory exists or not.
std::string MissingMessage(const std::string& name) {
  std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return "File not found";
  std::string directory = slash == 0 ? "/" : name.substr(0, slash);
  std::optional<std::string> resolved = ResolveCaseInsensitive(directory);
  return resolved && IsDirectory(*resolved) ? "File not found" : "Path not found";
}

bool IsBadName(std::string_view name) {
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 32 || c == '*' || c == '?') return true;
  }
  return false;
}

// The program's own device: a colon as the fifth character after a device's four letters.
bool IsOwnDevice(std::string_view name) {
  if (name.size() < 5 || name[4] != ':') return false;
  return SameIgnoringCase(name.substr(0, 4), "SCRN");
}

// How a read of the input waits when nothing has come yet.
enum class Waiting {
  kNever,        // a file on disk: a read never waits for long
  kNonBlocking,  // the program's own descriptor, non-blocking: a read that would wait says so
  kAskFirst,     // a descriptor shared with other programs, in blocking mode: asked first
};

class PosixInputFile final : public InputFile {
 public:
  PosixInputFile(int fd, Waiting waiting) : fd_(fd), waiting_(waiting) {}
  ~PosixInputFile() override { close(fd_); }

  std::size_t Read(char* buffer, std::size_t capacity) override {
    for (;;) {
      // Between blocks, and when a signal broke a read, SIGTERM, SIGHUP and SIGTSTP are
      // acted on.
      ActOnSignals();
      if (waiting_ == Waiting::kAskFirst) {
        struct pollfd ready {
          fd_, POLLIN, 0
        };
        if (poll(&ready, 1, 0) == 0) WaitShowing(fd_, POLLIN);
      }
      ssize_t n = read(fd_, buffer, capacity);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // Nothing yet: the terminal's keys are watched while the input is awaited.
        WaitShowing(fd_, POLLIN);
        continue;
      }
      throw Failure(ReadFailureMessage(errno), Operation::kReadInput);
    }
  }

  FileStamp ReadFileStamp() override {
    struct stat info;
    FileStamp stamp;
    struct tm local;
    if (fstat(fd_, &info) != 0 || localtime_r(&info.st_mtime, &local) == nullptr) return stamp;
    stamp.year = std::int64_t{local.tm_year} + 1900;
    stamp.month = static_cast<unsigned>(local.tm_mon + 1);
    stamp.day = static_cast<unsigned>(local.tm_mday);
    stamp.hour = static_cast<unsigned>(local.tm_hour);
    stamp.minute = static_cast<unsigned>(local.tm_min);
    stamp.twoSeconds = static_cast<unsigned>(local.tm_sec / 2);
    return stamp;
  }

  std::optional<FileIdentity> Identity() const override {
    struct stat info;
    if (fstat(fd_, &info) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                        static_cast<std::uint64_t>(info.st_ino)};
  }

 private:
  int fd_;
  Waiting waiting_;
};

// Standard input on a descriptor of its own that the listing may close; a pipe opened
// anew, non-blocking.
int StandardInput(Waiting& waiting) {
  // Closed at the start: its placeholder is no input of the user's.
  if (StandardStreamWasClosed(STDIN_FILENO)) {
    throw Failure(OpenFailureMessage(EBADF), Operation::kOpenInput);
  }
  struct stat info;
  if (fstat(STDIN_FILENO, &info) != 0 || !MayWait(info)) {
    waiting = Waiting::kNever;
  } else if (int fd = OpenStandardPipeAnew(STDIN_FILENO, O_RDONLY, info); fd >= 0) {
    waiting = Waiting::kNonBlocking;
    return fd;
  } else {
    waiting = Waiting::kAskFirst;
  }
  int fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) throw Failure(OpenFailureMessage(errno), Operation::kOpenInput);
  return fd;
}

}  // namespace

std::optional<std::string> ResolveCaseInsensitive(const std::string& name) {
  if (Exists(name)) return name;
  std::vector<std::string> parts = Components(name);
  std::string path;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    std::string next = path;
    if (i > 0) next += '/';
    if (part.empty() || part == "." || part == ".." || Exists(next + part)) {
      path = next + part;
      continue;
    }
    std::optional<std::string> entry =
        FindEntry(i == 0 ? std::string() : (path.empty() ? "/" : path), part);
    if (!entry) return std::nullopt;
    path = next + *entry;
  }
  return path;
}

std::unique_ptr<InputFile> OpenInputFile(std::string_view nameView, bool* readsStandardInput) {
  std::string name(nameView);
  int fd = -1;
  Waiting waiting = Waiting::kNonBlocking;
  if (name == "-") {
    fd = StandardInput(waiting);
  } else {
    if (IsOwnDevice(name)) throw Failure("Bad file mode", Operation::kOpenInput);
    if (IsBadName(name)) throw Failure("Bad file name", Operation::kOpenInput);
    std::string path = ResolveCaseInsensitive(name).value_or(name);
    // Non-blocking, so that neither the open (a FIFO without a writer) nor a read that
    // waits can keep the program from its terminal's keys.
    while ((fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) < 0 &&
           errno == EINTR) {
      ActOnSignals();
    }
    if (fd < 0) {
      int error = errno;
      if (error == ENOENT) throw Failure(MissingMessage(name), Operation::kOpenInput);
      throw Failure(OpenFailureMessage(error), Operation::kOpenInput);
    }
  }
  // From here on the descriptor is closed on every way out.
  auto closing = [fd](const char* message) {
    close(fd);
    throw Failure(message, Operation::kOpenInput);
  };
  struct stat info;
  const bool known = fstat(fd, &info) == 0;
  if (known && S_ISDIR(info.st_mode)) closing("Path/File access error");
  if (known && !MayWait(info)) waiting = Waiting::kNever;
  if (known && S_ISFIFO(info.st_mode) && name != "-") {
    // The open of a FIFO is done when its writer comes: until then a non-blocking read
    // would find the end of the file. Linux reports a hang-up only after a writer came.
    try {
      WaitShowing(fd, POLLIN);
    } catch (...) {
      close(fd);
      throw;
    }
  }
  if (readsStandardInput != nullptr) {
    // "-", /dev/stdin, /proc/self/fd/0 or the redirected file by its own name: the same
    // open file as standard input.
    struct stat standardInput;
    *readsStandardInput = known && !StandardStreamWasClosed(STDIN_FILENO) &&
                          fstat(STDIN_FILENO, &standardInput) == 0 &&
                          standardInput.st_dev == info.st_dev &&
                          standardInput.st_ino == info.st_ino;
    // A terminal as standard input is the program's own keyboard, read key by key with
    // Ctrl-C and Ctrl-D as plain keys: its listing could never end.
    if (*readsStandardInput && isatty(fd)) closing("Bad file mode");
  }
  return std::make_unique<PosixInputFile>(fd, waiting);
}

}  // namespace tav
