// The printer's side of a listing channel, shared by the printer file and the print spooler.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/output_channel.h"
#include "text/aligned_block.h"
#include "text/control_bytes.h"

namespace tav {

// Collects the listing in blocks and delivers each whole. Ctrl-Z (26) never reaches the
// printer: it is dropped once per block, when the block is taken, not in every one of the
// many small writes.
class PrinterChannel : public OutputChannel {
 public:
  // The usual block; a pipe gets the size that matches it (TunePipeForWriting).
  static constexpr std::size_t kBlockSize = 64 * 1024;

  void PromiseNoCtrlZ() final { noCtrlZ_ = true; }
  bool IsScreen() const final { return false; }

  // The engine's Flush, its last write before Close: what is buffered is delivered, and a
  // channel that completes a document does so (Flushed), so that a device fault shows
  // before the listing is reported complete.
  void Flush() final {
    DeliverBuffered();
    Flushed();
  }

 protected:
  explicit PrinterChannel(std::size_t blockSize = kBlockSize)
      : blockSize_(blockSize), block_(MakeAlignedBlockForOverwrite(blockSize)) {
    SetBuffer(block_.get(), block_.get() + blockSize_, "\r\n");
  }

  // Sends one block to the printer; throws Failure.
  virtual void Deliver(std::string_view block) = 0;
  // After the engine's Flush; nothing more is written but through Close.
  virtual void Flushed() {}

  void DeliverBuffered() {
    std::string_view block = TakeBlock();
    if (!block.empty()) Deliver(block);
  }

  // The buffered bytes without Ctrl-Z; the buffer is empty afterwards, but the bytes stay
  // in place until the next write.
  std::string_view TakeBlock() {
    char* begin = block_.get();
    char* end = BufferNext();
    // Skipped on the engine's word (PromiseNoCtrlZ): a search through every listing byte.
    if (!noCtrlZ_) {
      if (void* z = std::memchr(begin, kCtrlZ, static_cast<std::size_t>(end - begin))) {
        end = std::remove(static_cast<char*>(z), end, kCtrlZ);
      }
    }
    SetBufferNext(begin);
    return std::string_view(begin, static_cast<std::size_t>(end - begin));
  }

 private:
  // Once per block, so out of line: the inline writes stay a compare and a copy.
  [[gnu::noinline]] void Put(std::string_view text) final {
    for (;;) {
      char* next = BufferNext();
      const std::size_t room = static_cast<std::size_t>(block_.get() + blockSize_ - next);
      if (text.size() < room) {
        std::memcpy(next, text.data(), text.size());
        SetBufferNext(next + text.size());
        return;
      }
      std::memcpy(next, text.data(), room);
      SetBufferNext(next + room);
      text.remove_prefix(room);
      DeliverBuffered();
    }
  }
  void PutLineEnd() final { Put("\r\n"); }

  bool noCtrlZ_ = false;
  std::size_t blockSize_;
  AlignedBlock block_;
};

}  // namespace tav
