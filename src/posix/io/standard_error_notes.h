// Lines for standard error that a run makes while the terminal is its own (a print server
// that cannot be reached, a job it could not be asked to cancel): kept, and written once
// the terminal is given back (PosixProcess), so that they never land inside the screen's
// picture.
#pragma once

#include <string>
#include <string_view>

namespace tav {

// Keeps `line` (without the program's name and the line end). Never throws: a note that
// cannot be kept is lost.
void NoteForStandardError(std::string_view line) noexcept;
// The lines kept so far, each as "tav_lst: LINE\n", in the order they came; none are kept
// after.
std::string TakeStandardErrorNotes();

}  // namespace tav
