#include "listing/text_encoding.h"

#include "text/ascii_scan.h"
#include "text/utf8_text.h"

namespace tav {

bool IsUtf8Sample(std::string_view sample) {
  return ClassifySample(sample) == SampleKind::kUtf8;
}

bool IsUtf8Name(std::string_view name) {
  return IsUtf8Text(name);
}

SampleKind ClassifySample(std::string_view sample) {
  bool multiByte = false;
  std::size_t at = 0;
  const std::size_t size = sample.size();
  while (at < size) {
    at += AsciiLength(sample.substr(at));
    if (at == size) break;
    const Utf8Char c = DecodeUtf8(sample, at);
    if (!c.Valid()) {
      return IsCutUtf8Sequence(sample.substr(at)) ? SampleKind::kUtf8 : SampleKind::kSingleBytes;
    }
    multiByte = true;
    at += c.length;
  }
  return multiByte ? SampleKind::kUtf8 : SampleKind::kAscii;
}

}  // namespace tav
