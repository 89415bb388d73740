// The printer's byte buffer, shared by the printer file and the print spooler.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace tav {

// Collects listing bytes for one block write. Ctrl-Z (26) never reaches the printer: it is
// dropped once per block, when the block is taken, not in every one of the many small appends.
class PrinterBytes {
 public:
  static constexpr std::size_t kBlockSize = 64 * 1024;

  // Inline: the engine appends a few bytes at a time.
  void Append(std::string_view text) {
    if (text.size() > capacity_ - size_) Grow(text.size());
    Copy(bytes_.get() + size_, text.data(), text.size());
    size_ += text.size();
  }
  bool Full() const { return size_ >= kBlockSize; }
  // The block as it goes to the printer.
  const char* Data() {
    DropCtrlZ();
    return bytes_.get();
  }
  std::size_t Size() {
    DropCtrlZ();
    return size_;
  }
  void Clear() {
    size_ = 0;
    checked_ = 0;
  }

 private:
  static constexpr char kCtrlZ = 26;

  // Margins and number prefixes are 8 to 16 bytes, most listing text under 128: moves of
  // 8 or 16 bytes, the last one overlapping, copy them without the size dispatch of a
  // library call.
  static void Copy(char* to, const char* from, std::size_t count) {
    if (count >= 8 && count <= 16) {
      std::memcpy(to, from, 8);
      std::memcpy(to + count - 8, from + count - 8, 8);
    } else if (count > 16 && count <= 128) {
      for (std::size_t done = 0; done < count - 16; done += 16) {
        std::memcpy(to + done, from + done, 16);
      }
      std::memcpy(to + count - 16, from + count - 16, 16);
    } else {
      std::memcpy(to, from, count);
    }
  }

  // Room for a block and the write that fills it; a longer write makes more room. Kept
  // out of line, so that Append stays a copy and a compare.
  [[gnu::noinline]] void Grow(std::size_t more) {
    capacity_ = std::max(2 * capacity_, size_ + more);
    auto bigger = std::make_unique_for_overwrite<char[]>(capacity_);
    std::memcpy(bigger.get(), bytes_.get(), size_);
    bytes_ = std::move(bigger);
  }

  void DropCtrlZ() {
    char* begin = bytes_.get();
    char* end = begin + size_;
    void* z = std::memchr(begin + checked_, kCtrlZ, size_ - checked_);
    if (z != nullptr) size_ = std::remove(static_cast<char*>(z), end, kCtrlZ) - begin;
    checked_ = size_;
  }

  std::size_t capacity_ = kBlockSize + 4096;
  std::unique_ptr<char[]> bytes_ = std::make_unique_for_overwrite<char[]>(capacity_);
  std::size_t size_ = 0;
  std::size_t checked_ = 0;  // bytes before this are free of Ctrl-Z
};

}  // namespace tav
