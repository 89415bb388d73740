/*
 * Gives a test its own directory under /tmp, removed with the object, and writes and reads whole
 * files as raw bytes.
 */
#include "support/temp_dir.h"

#include <stdlib.h>
#include <sys/time.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tav::testing {

TempDir::TempDir() {
  // mkdtemp replaces the X's in place, so this must be a writable array.
  char pattern[] = "/tmp/tav_test.XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload reports a failed removal here instead of throwing from the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes,
                           const std::string& mtime) {
  std::string full = path_ + "/" + name;
  std::filesystem::create_directories(std::filesystem::path(full).parent_path());
  // The temporary stream closes at the end of this statement; a later flush would overwrite the
  // time set by utimes.
  std::ofstream(full, std::ios::binary) << bytes;
  struct tm local {};
  strptime(mtime.c_str(), "%Y-%m-%d %H:%M:%S", &local);
  // The tests run with TZ=UTC; the times are UTC.
  time_t when = timegm(&local);
  struct timeval times[2] = {{when, 0}, {when, 0}};
  utimes(full.c_str(), times);
  return full;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

}  // namespace tav::testing
