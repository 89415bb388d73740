// A temporary directory of files for a test, and a file's bytes read back.
#pragma once

#include <string>

namespace tav::testing {

// A fresh temporary directory, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes `bytes` to `name` in the directory and sets its modification time to the
  // given local time (TZ=UTC in the tests); returns the full path.
  std::string Write(const std::string& name, const std::string& bytes,
                    const std::string& mtime = "1991-12-21 17:33:00");

 private:
  std::string path_;
};

// The whole file at `path` (empty when it cannot be read).
std::string ReadFile(const std::string& path);

}  // namespace tav::testing
