// The printer's byte buffer, shared by the printer file and the print spooler.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace tav {

// Collects listing bytes for one block write. Ctrl-Z (26) never reaches the printer: it is
// dropped once per block, when the block is taken, not in every one of the many small appends.
class PrinterBytes {
 public:
  static constexpr std::size_t kBlockSize = 64 * 1024;

  PrinterBytes() { buffer_.reserve(kBlockSize + 512); }

  void Append(std::string_view text) { buffer_.append(text.data(), text.size()); }
  bool Full() const { return buffer_.size() >= kBlockSize; }
  // The block as it goes to the printer.
  const char* Data() {
    DropCtrlZ();
    return buffer_.data();
  }
  std::size_t Size() {
    DropCtrlZ();
    return buffer_.size();
  }
  void Clear() {
    buffer_.clear();
    checked_ = 0;
  }

 private:
  static constexpr char kCtrlZ = 26;

  void DropCtrlZ() {
    const char* start = buffer_.data() + checked_;
    const void* z = std::memchr(start, kCtrlZ, buffer_.size() - checked_);
    if (z != nullptr) {
      auto first = buffer_.begin() + (static_cast<const char*>(z) - buffer_.data());
      buffer_.erase(std::remove(first, buffer_.end(), kCtrlZ), buffer_.end());
    }
    checked_ = buffer_.size();
  }

  std::string buffer_;
  std::size_t checked_ = 0;  // bytes before this are free of Ctrl-Z
};

}  // namespace tav
