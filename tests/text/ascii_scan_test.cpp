// The ASCII scan: where the first byte of 128 or more stands, in the whole words and in the
// bytes after them.
#include "text/ascii_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace tav {
namespace {

TEST(AsciiScanTest, FindsTheFirstHighByteAtEveryPlace) {
  for (std::size_t size = 0; size <= 24; ++size) {
    const std::string ascii(size, 'a');
    EXPECT_EQ(AsciiLength(ascii), size) << "size " << size;
    EXPECT_TRUE(IsAscii(ascii)) << "size " << size;
    for (std::size_t at = 0; at < size; ++at) {
      for (const char high : {'\x80', '\xC3', '\xFF'}) {
        std::string text = ascii;
        text[at] = high;
        if (at + 1 < size) text[size - 1] = '\xE4';  // a later one does not count
        EXPECT_EQ(AsciiLength(text), at) << "size " << size << ", at " << at;
        EXPECT_FALSE(IsAscii(text)) << "size " << size << ", at " << at;
      }
    }
  }
}

TEST(AsciiScanTest, ReadsOnlyTheText) {
  // The bytes after the view are high: a scan that read past its end would stop there.
  const std::string storage = std::string(13, 'a') + std::string(16, '\x80');
  for (std::size_t size = 0; size <= 13; ++size) {
    const std::string_view text(storage.data(), size);
    EXPECT_EQ(AsciiLength(text), size);
    EXPECT_TRUE(IsAscii(text));
  }
  // And a view that starts inside a word.
  EXPECT_EQ(AsciiLength(std::string_view(storage).substr(3)), 10u);
}

}  // namespace
}  // namespace tav
