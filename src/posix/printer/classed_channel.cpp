/*
 * Keeps a class array parallel to the output block, indexed by the same offsets, and fills it
 * lazily. Plain writes advance only the block, so the array may lag behind until the next classed
 * line or the delivery catches it up. Delivery then hands both on in step, cut at each Ctrl-Z, and
 * starts the bookkeeping afresh for the next block.
 */
#include "posix/printer/classed_channel.h"

#include <algorithm>
#include <cstring>

#include "text/control_bytes.h"

namespace tav {

ClassedPrinterChannel::ClassedPrinterChannel(bool highlight) : highlight_(highlight) {
  // The base would drop Ctrl-Z from the bytes alone; Deliver drops it from both.
  PromiseNoCtrlZ();
}

void ClassedPrinterChannel::CatchUp(std::size_t upTo) {
  if (classedTo_ < upTo) {
    std::fill(classes_.get() + classedTo_, classes_.get() + upTo, Highlight::kPlain);
  }
  classedTo_ = upTo;
}

void ClassedPrinterChannel::WriteClassedLine(std::string_view head, std::size_t blanks,
                                             std::string_view text, const Highlight* classes) {
  if (classes_ == nullptr) classes_ = std::make_unique<Highlight[]>(kBlockSize);
  char* next = BufferNext();
  // With `at` 100, a head of 6, 2 blanks and a text of 10, the text's classes land at 108 to 117;
  // the line end from 118 is plain.
  if (LineFits(next, LentLimit(), head.size(), blanks, text.size())) {
    // The usual line, in the block in one go, its classes beside it.
    const std::size_t at = Offset(next);
    CatchUp(at);
    char* end = CopyLine(next, head, blanks, text);
    SetBufferNext(end);
    Highlight* line = classes_.get() + at;
    const std::size_t lead = head.size() + blanks;
    std::fill(line, line + lead, Highlight::kPlain);
    std::memcpy(line + lead, classes, text.size());
    std::fill(line + lead + text.size(), classes_.get() + Offset(end), Highlight::kPlain);
    classedTo_ = Offset(end);
    anyClassed_ = true;
    return;
  }
  static constexpr std::string_view kBlanks =
      "                                                                ";
  Append(head, nullptr);
  // Taking off the smaller of the two counts ends the unsigned `blanks` at exactly 0 instead of
  // wrapping.
  for (; blanks > 0; blanks -= std::min(blanks, kBlanks.size())) {
    Append(kBlanks.substr(0, std::min(blanks, kBlanks.size())), nullptr);
  }
  Append(text, classes);
  Append(LineEnd(), nullptr);
}

void ClassedPrinterChannel::Append(std::string_view bytes, const Highlight* classes) {
  while (!bytes.empty()) {
    char* next = BufferNext();
    const std::size_t room = static_cast<std::size_t>(LentLimit() - next);
    if (room == 0) {
      DeliverBuffered();
      continue;
    }
    const std::size_t count = std::min(room, bytes.size());
    const std::size_t at = Offset(next);
    CatchUp(at);
    std::memcpy(next, bytes.data(), count);
    if (classes != nullptr) {
      std::memcpy(classes_.get() + at, classes, count);
      classes += count;
      // Set for each piece, because a delivery between two pieces of one text clears it.
      anyClassed_ = true;
    } else {
      std::fill(classes_.get() + at, classes_.get() + at + count, Highlight::kPlain);
    }
    classedTo_ = at + count;
    SetBufferNext(next + count);
    bytes.remove_prefix(count);
  }
}

void ClassedPrinterChannel::Deliver(std::string_view block) {
  const Highlight* classes = nullptr;
  // Without classed text the array may be stale or not yet allocated, so null goes on instead.
  if (anyClassed_) {
    CatchUp(block.size());
    classes = classes_.get();
  }
  // Reset before anything is sent, so a Failure thrown below leaves no old state; the array itself
  // stays intact for `classes`.
  classedTo_ = 0;
  anyClassed_ = false;
  // Ctrl-Z comes only in a file name, so a block holds few: the bytes between them go on.
  for (;;) {
    const void* found = std::memchr(block.data(), kCtrlZ, block.size());
    if (found == nullptr) break;
    const std::size_t size =
        static_cast<std::size_t>(static_cast<const char*>(found) - block.data());
    // "ab", Ctrl-Z, "cd" goes out as "ab" and "cd", with `classes` moved on by 3; a leading or
    // doubled Ctrl-Z sends no empty piece.
    if (size > 0) DeliverClassed(block.substr(0, size), classes);
    block.remove_prefix(size + 1);
    if (classes != nullptr) classes += size + 1;
  }
  if (!block.empty()) DeliverClassed(block, classes);
}

}  // namespace tav
