// The normal end from deep inside the front end.
#pragma once

namespace tav {

// Ends the program normally from wherever it is thrown (help, "ERROR 2:", break at the
// prompt); RunLister catches it, so destructors close files and restore the terminal.
struct EndProgram {
  int exitCode = 0;
};

}  // namespace tav
