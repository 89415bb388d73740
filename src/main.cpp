#include <cstdio>
#include <string>
#include <vector>

#include "front/run_lister.h"
#include "posix/posix_platform.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (std::string error = tav::ConfigurationError(); !error.empty()) {
    std::fprintf(stderr, "tav_lst: %s\n", error.c_str());
    return 2;
  }
  tav::PosixPlatform platform;
  return tav::RunLister(arguments, platform.services());
}
