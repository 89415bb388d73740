#include "listing/text_encoding.h"

#include "text/ascii_scan.h"
#include "text/control_bytes.h"
#include "text/utf8_text.h"

namespace tav {

bool IsUtf8Sample(std::string_view sample) {
  return ClassifySample(sample) == SampleKind::kUtf8;
}

bool IsUtf8Name(std::string_view name) {
  return IsUtf8Text(name);
}

SampleKind ClassifySample(std::string_view sample) {
  // Only the text counts: what follows a Ctrl-Z is never read.
  sample = sample.substr(0, sample.find(kCtrlZ));
  std::size_t sequences = 0;  // valid multi-byte sequences
  std::size_t strays = 0;     // bytes of 128 or more outside one
  std::size_t at = 0;
  const std::size_t size = sample.size();
  while (at < size) {
    at += AsciiLength(sample.substr(at));
    if (at == size) break;
    const Utf8Char c = DecodeUtf8(sample, at);
    if (c.Valid()) {
      ++sequences;
      at += c.length;
    } else if (IsCutUtf8Sequence(sample.substr(at))) {
      ++sequences;
      break;
    } else {
      ++strays;
      ++at;
    }
  }
  if (sequences == 0 && strays == 0) return SampleKind::kAscii;
  return sequences > strays ? SampleKind::kUtf8 : SampleKind::kSingleBytes;
}

}  // namespace tav
