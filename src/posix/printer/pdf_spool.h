// A listing's bytes held back until the listing is complete, so that a listing that fails
// never enters its PDF.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "text/highlight.h"

namespace tav {

// The pieces a PDF channel was given, in order: bytes, bytes with their classes, and UTF-8
// names in a listing of single bytes. Up to a block stays in memory; beyond it the pieces
// go to an unnamed temporary file, so memory stays bounded whatever the listing's size.
// A spool that keeps its listings holds every completed listing's pieces in its file, each
// where Replay says, to be drawn again (ReplayKept).
class ListingSpool {
 public:
  enum class Kind : unsigned char { kBytes, kClassed, kUtf8 };
  using Take = std::function<void(Kind kind, std::string_view bytes, const Highlight* classes)>;
  // Where a kept listing's pieces are in the file.
  struct Kept {
    off_t from = 0;
    off_t to = 0;
  };

  // Opens the temporary file; throws Failure with the cause.
  explicit ListingSpool(bool keep = false);
  ~ListingSpool();
  ListingSpool(const ListingSpool&) = delete;
  ListingSpool& operator=(const ListingSpool&) = delete;

  // `classes` null: plain bytes.
  void Append(std::string_view bytes, const Highlight* classes);
  void AppendUtf8(std::string_view bytes);
  // Puts what memory holds in the file (keeping: before the listing is drawn, so that a
  // file that cannot take it fails the listing before any of it is drawn). Throws Failure.
  void Spill();
  // Hands every piece of the listing, in order, to `take`, then empties the spool (keeping:
  // the listing stays in the file, where the result says). Throws Failure.
  Kept Replay(const Take& take);
  // Hands a kept listing's pieces to `take` again. Throws Failure.
  void ReplayKept(Kept kept, const Take& take);
  // Drops what it holds of the listing being made.
  void Clear();

 private:
  void Record(Kind kind, std::string_view bytes, const Highlight* classes);
  void ReplayFile(off_t from, off_t to, const Take& take);
  // Hands the whole pieces at the start of `pieces` to `take`; returns the bytes used.
  static std::size_t TakePieces(std::string_view pieces, const Take& take);

  int fd_ = -1;
  bool keep_;
  off_t begin_ = 0;     // where the listing being made begins in the file
  off_t end_ = 0;       // the file's end
  std::string memory_;  // the pieces not yet in the file
};

}  // namespace tav
