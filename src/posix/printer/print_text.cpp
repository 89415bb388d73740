#include "posix/printer/print_text.h"

#include "text/cp437.h"
#include "text/utf8_text.h"

namespace tav {

void PrintText::Convert(std::string_view block, std::string& out) {
  out.clear();
  if (block.empty()) return;
  const bool wasHeld = lineEndHeld_;
  if (wasHeld) out += "\r\n";
  lineEndHeld_ = block.ends_with("\r\n");
  if (lineEndHeld_) block.remove_suffix(2);
  // Bytes of 128 and more of a single-byte file, and the control bytes of either but the
  // line ends and the form feed, become the characters the screen shows for them.
  const bool utf8 = encoding_ == TextEncoding::kUtf8;
  out.reserve(out.size() + block.size() * (utf8 ? 1 : 3));
  std::size_t start = 0;
  for (std::size_t i = 0; i < block.size(); ++i) {
    const auto byte = static_cast<unsigned char>(block[i]);
    const bool control = byte < 32 ? byte != '\r' && byte != '\n' && byte != '\f' : byte == 127;
    if (!control && (byte < 128 || utf8)) continue;
    out.append(block, start, i - start);
    AppendUtf8(Cp437Glyph(byte), out);
    start = i + 1;
  }
  out.append(block, start);
  if (!block.empty()) {
    lastByte_ = block.back();
  } else if (wasHeld) {
    lastByte_ = '\n';
  }
}

void PrintText::Finish(std::string& out) {
  out.clear();
  if (lineEndHeld_ && lastByte_ != '\f') out += "\r\n";
  lineEndHeld_ = false;
}

}  // namespace tav
