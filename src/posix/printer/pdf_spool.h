// A listing's bytes held back until the listing is complete, so that a listing that fails
// never enters its PDF.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "text/highlight.h"

namespace tav {

// The pieces a PDF channel was given, in order: bytes, bytes with their classes, and UTF-8
// names in a listing of single bytes. Up to a block stays in memory; beyond it the pieces
// go to an unnamed temporary file, so memory stays bounded whatever the listing's size.
class ListingSpool {
 public:
  enum class Kind : unsigned char { kBytes, kClassed, kUtf8 };
  using Take = std::function<void(Kind kind, std::string_view bytes, const Highlight* classes)>;

  // Opens the temporary file; throws Failure with the cause.
  ListingSpool();
  ~ListingSpool();
  ListingSpool(const ListingSpool&) = delete;
  ListingSpool& operator=(const ListingSpool&) = delete;

  // `classes` null: plain bytes.
  void Append(std::string_view bytes, const Highlight* classes);
  void AppendUtf8(std::string_view bytes);
  // Hands every piece, in order, to `take`, then empties the spool. Throws Failure.
  void Replay(const Take& take);
  // Drops what it holds.
  void Clear();

 private:
  void Record(Kind kind, std::string_view bytes, const Highlight* classes);
  // Moves the memory's pieces to the file.
  void Spill();
  // Hands the whole pieces at the start of `pieces` to `take`; returns the bytes used.
  static std::size_t TakePieces(std::string_view pieces, const Take& take);

  int fd_ = -1;
  bool spilled_ = false;  // the file holds pieces
  std::string memory_;    // the pieces not yet in the file
};

}  // namespace tav
