// The program: the POSIX process handed to the front end, which does the rest.
#include <string>
#include <vector>

#include "front/run_lister.h"
#include "posix/posix_process.h"

int main(int argc, char** argv) {
  tav::PosixProcess process;
  return tav::RunProgram(std::vector<std::string>(argv + 1, argv + argc), process);
}
