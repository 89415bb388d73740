// A file of the program's own for the run's scratch data, with no name anyone could open.
#pragma once

namespace tav {

// Opens an unnamed file for reading and writing in TMPDIR (else /tmp), gone when its
// descriptor is closed. Returns the descriptor, or -1 with errno set.
int OpenTemporaryFile();

}  // namespace tav
