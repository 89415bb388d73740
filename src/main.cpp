#include <string>
#include <vector>

#include "front/run_lister.h"
#include "posix/posix_platform.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  tav::PosixPlatform platform;
  return tav::RunLister(arguments, platform.services());
}
