/*
 * Pins down how a printer channel gathers text into blocks. Write and EndLine fill a block, a full
 * one is delivered at once, and Flush or Close hands over the rest. The recorder takes the place
 * of the device, so the tests see both the bytes and where they were cut.
 */
#include "posix/printer/printer_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav {
namespace {

// Records every delivered block.
class BlockRecorder final : public PrinterChannel {
 public:
  std::vector<std::string> blocks;
  void Close() override { Flush(); }

 private:
  void Deliver(std::string_view block) override { blocks.emplace_back(block); }
};

std::string Joined(const std::vector<std::string>& blocks) {
  std::string all;
  for (const std::string& block : blocks) all += block;
  return all;
}

TEST(PrinterChannelTest, DropsCtrlZWhereverItStands) {
  BlockRecorder printer;
  printer.Write("\032AB");
  printer.Write("\x1a");
  printer.Write("C\032\032D\032");
  printer.EndLine();
  // The explicit length keeps the NUL and what follows it; a plain literal would end there.
  printer.Write(std::string("E\0\032F", 4));
  printer.Flush();
  EXPECT_EQ(Joined(printer.blocks), std::string("ABCD\r\nE\0F", 9));
  // Flushing again delivers nothing more.
  printer.Flush();
  EXPECT_EQ(printer.blocks.size(), 1u);
}

TEST(PrinterChannelTest, KeepsEveryOtherByteValue) {
  BlockRecorder printer;
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  printer.Write(all);
  printer.Close();
  // The string holds each value at its own index, so this removes Ctrl-Z alone.
  all.erase(26, 1);
  EXPECT_EQ(Joined(printer.blocks), all);
}

TEST(PrinterChannelTest, DeliversFullBlocksAndKeepsTheRestForTheFlush) {
  BlockRecorder printer;
  printer.Write(std::string(PrinterChannel::kBlockSize - 1, 'x'));
  EXPECT_TRUE(printer.blocks.empty());
  // One byte of room is left: the CR completes the block and the LF waits for the flush.
  printer.EndLine();
  ASSERT_EQ(printer.blocks.size(), 1u);
  EXPECT_EQ(printer.blocks[0].size(), PrinterChannel::kBlockSize);
  printer.Flush();
  EXPECT_EQ(Joined(printer.blocks), std::string(PrinterChannel::kBlockSize - 1, 'x') + "\r\n");
}

TEST(PrinterChannelTest, TakesWritesLongerThanABlock) {
  BlockRecorder printer;
  std::string first(PrinterChannel::kBlockSize - 10, 'a');
  std::string second(3 * PrinterChannel::kBlockSize, 'b');
  // Falls within the 10 bytes still free in the first block, so the dropped byte also shifts the
  // later cuts.
  second[5] = '\x1a';
  printer.Write(first);
  printer.Write(second);
  printer.Write("c");
  printer.Close();
  second.erase(5, 1);
  EXPECT_EQ(Joined(printer.blocks), first + second + "c");
  for (const std::string& block : printer.blocks) {
    EXPECT_LE(block.size(), PrinterChannel::kBlockSize);
  }
}

}  // namespace
}  // namespace tav
