// The printer's byte buffer, shared by the printer file and the print spooler.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace tav {

// Collects listing bytes for one block write. Ctrl-Z (26) never reaches the printer.
class PrinterBytes {
 public:
  static constexpr std::size_t kBlockSize = 64 * 1024;

  PrinterBytes() { buffer_.reserve(kBlockSize + 512); }

  void Append(std::string_view text) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
      const void* z = std::memchr(p, kCtrlZ, static_cast<std::size_t>(end - p));
      const char* stop = z ? static_cast<const char*>(z) : end;
      buffer_.append(p, static_cast<std::size_t>(stop - p));
      p = z ? stop + 1 : end;
    }
  }
  bool Full() const { return buffer_.size() >= kBlockSize; }
  const char* Data() const { return buffer_.data(); }
  std::size_t Size() const { return buffer_.size(); }
  void Clear() { buffer_.clear(); }

 private:
  static constexpr char kCtrlZ = 26;
  std::string buffer_;
};

}  // namespace tav
