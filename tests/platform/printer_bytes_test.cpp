/*
 * Checks the buffer that gathers printer output. Append adds bytes but drops Ctrl-Z (byte 26),
 * Data and Size show the block without consuming it, Full tells when a block's worth is held, and
 * Clear empties it for reuse.
 */
#include "platform/printer_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace tav {
namespace {

// Copies by length, so NUL bytes survive into the comparison.
std::string Taken(PrinterBytes& bytes) {
  return std::string(bytes.Data(), bytes.Size());
}

TEST(PrinterBytesTest, DropsCtrlZWhereverItStands) {
  PrinterBytes bytes;
  // An octal escape ends after three digits, so A and B stay text; \x1a would swallow them.
  bytes.Append("\032AB");
  bytes.Append("\x1a");
  bytes.Append("C\032\032D\032");
  EXPECT_EQ(Taken(bytes), "ABCD");
  // Taking the block twice drops nothing more.
  EXPECT_EQ(Taken(bytes), "ABCD");
  bytes.Append(std::string("E\0\032F", 4));
  EXPECT_EQ(Taken(bytes), std::string("ABCDE\0F", 7));
}

TEST(PrinterBytesTest, KeepsEveryOtherByteAndStartsEmptyAfterClear) {
  PrinterBytes bytes;
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  bytes.Append(all);
  std::string expected = all;
  expected.erase(26, 1);
  EXPECT_EQ(Taken(bytes), expected);
  bytes.Clear();
  EXPECT_EQ(bytes.Size(), 0u);
  bytes.Append("\032X");
  EXPECT_EQ(Taken(bytes), "X");
}

TEST(PrinterBytesTest, IsFullFromOneBlockOn) {
  PrinterBytes bytes;
  bytes.Append(std::string(PrinterBytes::kBlockSize - 1, 'x'));
  EXPECT_FALSE(bytes.Full());
  // Two bytes on top of kBlockSize - 1 step past the block size, so Full must not wait for an
  // exact match.
  bytes.Append("\r\n");
  EXPECT_TRUE(bytes.Full());
}

TEST(PrinterBytesTest, TakesWritesLongerThanTheRoomLeft) {
  PrinterBytes bytes;
  std::string first(PrinterBytes::kBlockSize - 10, 'a');
  std::string second(3 * PrinterBytes::kBlockSize, 'b');
  second[5] = '\x1a';
  bytes.Append(first);
  bytes.Append(second);
  bytes.Append("c");
  second.erase(5, 1);
  EXPECT_EQ(Taken(bytes), first + second + "c");
}

}  // namespace
}  // namespace tav
