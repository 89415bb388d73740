#include "posix/printer/pdf_spool.h"

#include <errno.h>
#include <unistd.h>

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

std::size_t PieceSize(const PieceHead& head) {
  return kHeadSize + head.size * (head.kind == ListingSpool::Kind::kClassed ? 2 : 1);
}

}  // namespace

ListingSpool::ListingSpool() : fd_(OpenTemporaryFile()) {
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
    throw Failure(WriteFailureMessage(error), Operation::kWritePrinter);
  }
  spilled_ = true;
  memory_.clear();
}

std::size_t ListingSpool::TakePieces(std::string_view pieces, const Take& take) {
  std::size_t used = 0;
  while (pieces.size() - used >= kHeadSize) {
    PieceHead head;
    std::memcpy(&head, pieces.data() + used, sizeof head);
    if (pieces.size() - used < PieceSize(head)) break;
    const char* bytes = pieces.data() + used + kHeadSize;
    take(head.kind, std::string_view(bytes, head.size),
         head.kind == Kind::kClassed ? reinterpret_cast<const Highlight*>(bytes + head.size)
                                     : nullptr);
    used += PieceSize(head);
  }
  return used;
}

void ListingSpool::Replay(const Take& take) {
  if (spilled_) {
    Spill();
    if (lseek(fd_, 0, SEEK_SET) != 0) {
      throw Failure("Device I/O error", Operation::kWritePrinter);
    }
    // A piece cut by the end of a read waits at the start of the next.
    std::string pending;
    for (;;) {
      const std::size_t kept = pending.size();
      pending.resize(kept + kSpoolBlock);
      const ssize_t got = read(fd_, pending.data() + kept, kSpoolBlock);
      if (got < 0 && errno == EINTR) {
        pending.resize(kept);
        continue;
      }
      if (got < 0) throw Failure(ReadFailureMessage(errno), Operation::kWritePrinter);
      pending.resize(kept + static_cast<std::size_t>(got));
      if (got == 0) break;
      pending.erase(0, TakePieces(pending, take));
    }
    if (!pending.empty()) throw Failure("Device I/O error", Operation::kWritePrinter);
  }
  const std::size_t used = TakePieces(memory_, take);
  if (used != memory_.size()) throw Failure("Device I/O error", Operation::kWritePrinter);
  Clear();
}

void ListingSpool::Clear() {
  memory_.clear();
  if (!spilled_) return;
  spilled_ = false;
  if (ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) != 0) {
    throw Failure("Device I/O error", Operation::kWritePrinter);
  }
}

}  // namespace tav
