/*
 * Recodes a text print job block by block, keeping a CR LF that closes a block in a flag until the
 * next non-empty block puts it out or the finishing call decides on it.
 */
#include "posix/printer/print_text.h"

#include <cstdint>

#include "posix/screen/cp437.h"

namespace tav {
namespace {

// Appends `byte` of a single-byte file in UTF-8: bytes below 128 as they are.
void AppendCp437(std::string& out, unsigned char byte) {
  // Needs a byte of 128 or more, as there is no one-byte form here: 0xC4, U+2500, becomes E2 94
  // 80.
  const std::uint32_t code = Cp437Glyph(byte);
  if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (code & 0x3F));
}

}  // namespace

void PrintText::Convert(std::string_view block, std::string& out) {
  out.clear();
  if (block.empty()) return;
  const bool wasHeld = lineEndHeld_;
  if (wasHeld) out += "\r\n";
  lineEndHeld_ = block.ends_with("\r\n");
  if (lineEndHeld_) block.remove_suffix(2);
  if (encoding_ == TextEncoding::kUtf8) {
    out += block;
  } else {
    out.reserve(out.size() + block.size() * 3);
    std::size_t start = 0;
    for (std::size_t i = 0; i < block.size(); ++i) {
      const auto byte = static_cast<unsigned char>(block[i]);
      if (byte < 128) continue;
      out.append(block, start, i - start);
      AppendCp437(out, byte);
      start = i + 1;
    }
    out.append(block, start);
  }
  if (!block.empty()) {
    lastByte_ = block.back();
  } else if (wasHeld) {
    // The block was just a CR LF, behind the one released above. With none released, lastByte_
    // keeps an earlier block's form feed.
    lastByte_ = '\n';
  }
}

void PrintText::Finish(std::string& out) {
  out.clear();
  if (lineEndHeld_ && lastByte_ != '\f') out += "\r\n";
  lineEndHeld_ = false;
}

}  // namespace tav
