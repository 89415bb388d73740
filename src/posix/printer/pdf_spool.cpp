/*
 * Queues a listing's pieces as length-prefixed records in one byte stream, whose older part lies
 * in a temporary file and whose newest part lies in memory. Appending goes through Record, which
 * spills memory to the file when the next piece would overfill the block. Replay walks the file
 * part first and memory second, so pieces come back in the order they were given. Writes go to the
 * descriptor's own offset, which must stay equal to end_; reads use pread and leave it alone.
 */
#include "posix/printer/pdf_spool.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/failure.h"
#include "posix/io/fd_writer.h"
#include "posix/io/os_error.h"
#include "posix/io/temporary_file.h"

namespace tav {
namespace {

// What the memory holds before it goes to the file, and what is read back at a time.
constexpr std::size_t kSpoolBlock = 256 * 1024;

// Each piece: its size, its kind, then its bytes and, for classed bytes, their classes.
struct PieceHead {
  std::uint32_t size;
  ListingSpool::Kind kind;
};
constexpr std::size_t kHeadSize = sizeof(PieceHead);

// A classed piece stores one class byte per text byte: 10 bytes take kHeadSize + 20, plain ones
// kHeadSize + 10.
std::size_t PieceSize(const PieceHead& head) {
  return kHeadSize + head.size * (head.kind == ListingSpool::Kind::kClassed ? 2 : 1);
}

}  // namespace

ListingSpool::ListingSpool(bool keep) : fd_(OpenTemporaryFile()), keep_(keep) {
  if (fd_ < 0) throw Failure(OpenFailureMessage(errno), Operation::kOpenPrinter);
  memory_.reserve(kSpoolBlock);
}

ListingSpool::~ListingSpool() {
  close(fd_);
}

void ListingSpool::Append(std::string_view bytes, const Highlight* classes) {
  Record(classes != nullptr ? Kind::kClassed : Kind::kBytes, bytes, classes);
}

void ListingSpool::AppendUtf8(std::string_view bytes) {
  Record(Kind::kUtf8, bytes, nullptr);
}

void ListingSpool::Record(Kind kind, std::string_view bytes, const Highlight* classes) {
  const PieceHead head{static_cast<std::uint32_t>(bytes.size()), kind};
  // Spilling comes first, so a piece is never split between memory and file. One larger than the
  // block still goes into memory whole.
  if (memory_.size() + PieceSize(head) > kSpoolBlock) Spill();
  char raw[kHeadSize] = {};
  std::memcpy(raw, &head, sizeof head);
  memory_.append(raw, kHeadSize);
  memory_.append(bytes);
  if (kind == Kind::kClassed) {
    memory_.append(reinterpret_cast<const char*>(classes), bytes.size());
  }
}

void ListingSpool::Spill() {
  if (memory_.empty()) return;
  if (int error = WriteAll(fd_, memory_.data(), memory_.size())) {
    // What part of it went in is no part of a listing.
    if (ftruncate(fd_, end_) != 0 || lseek(fd_, end_, SEEK_SET) != end_) {
      throw Failure("Device I/O error", Operation::kWritePrinter);
    }
    throw Failure(WriteFailureMessage(error), Operation::kWritePrinter);
  }
  end_ += static_cast<off_t>(memory_.size());
  memory_.clear();
}

std::size_t ListingSpool::TakePieces(std::string_view pieces, const Take& take) {
  std::size_t used = 0;
  while (pieces.size() - used >= kHeadSize) {
    PieceHead head;
    // Copied out because a head can start at any offset, aligned or not.
    std::memcpy(&head, pieces.data() + used, sizeof head);
    // An incomplete piece is left unused; ReplayFile completes it with its next read.
    if (pieces.size() - used < PieceSize(head)) break;
    const char* bytes = pieces.data() + used + kHeadSize;
    take(head.kind, std::string_view(bytes, head.size),
         head.kind == Kind::kClassed ? reinterpret_cast<const Highlight*>(bytes + head.size)
                                     : nullptr);
    used += PieceSize(head);
  }
  return used;
}

void ListingSpool::ReplayFile(off_t from, off_t to, const Take& take) {
  // A piece cut by the end of a read waits at the start of the next.
  std::string pending;
  while (from < to) {
    const std::size_t kept = pending.size();
    const std::size_t want =
        static_cast<std::size_t>(std::min<off_t>(to - from, static_cast<off_t>(kSpoolBlock)));
    pending.resize(kept + want);
    const ssize_t got = pread(fd_, pending.data() + kept, want, from);
    if (got < 0 && errno == EINTR) {
      // Drops the room added for the interrupted read, or its zero bytes would pass for pieces.
      pending.resize(kept);
      continue;
    }
    if (got < 0) throw Failure(ReadFailureMessage(errno), Operation::kWritePrinter);
    if (got == 0) break;
    pending.resize(kept + static_cast<std::size_t>(got));
    from += got;
    pending.erase(0, TakePieces(pending, take));
  }
  // A file shorter than recorded, or a piece left incomplete, fails here.
  if (from != to || !pending.empty()) throw Failure("Device I/O error", Operation::kWritePrinter);
}

ListingSpool::Kept ListingSpool::Replay(const Take& take) {
  if (keep_) Spill();
  ReplayFile(begin_, end_, take);
  const std::size_t used = TakePieces(memory_, take);
  if (used != memory_.size()) throw Failure("Device I/O error", Operation::kWritePrinter);
  // Taken before Clear, which moves end_ back.
  const Kept listing{begin_, end_};
  if (keep_) {
    begin_ = end_;
  } else {
    Clear();
  }
  return listing;
}

void ListingSpool::ReplayKept(Kept kept, const Take& take) {
  ReplayFile(kept.from, kept.to, take);
}

void ListingSpool::Clear() {
  memory_.clear();
  // A listing that never left memory costs no system call.
  if (end_ == begin_) return;
  end_ = begin_;
  // Kept listings before begin_ survive. ftruncate does not move the offset, so without the seek
  // the next write would leave a gap.
  if (ftruncate(fd_, end_) != 0 || lseek(fd_, end_, SEEK_SET) != end_) {
    throw Failure("Device I/O error", Operation::kWritePrinter);
  }
}

}  // namespace tav
