/*
 * Collects notes in one string shared by the whole process: NoteForStandardError appends finished
 * lines, and TakeStandardErrorNotes swaps the string out, leaving it empty.
 */
#include "posix/io/standard_error_notes.h"

namespace tav {
namespace {

std::string& Notes() {
  static std::string notes;
  return notes;
}

}  // namespace

void NoteForStandardError(std::string_view line) noexcept {
  try {
    std::string& notes = Notes();
    notes += "tav_lst: ";
    notes += line;
    notes += '\n';
  } catch (...) {
  }
}

std::string TakeStandardErrorNotes() {
  std::string notes;
  notes.swap(Notes());
  return notes;
}

}  // namespace tav
