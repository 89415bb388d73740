/*
 * Checks that TunePipeForWriting enlarges a pipe and returns the block size to write with, while a
 * regular file and /dev/null keep the block passed in. The last test then sends a long listing
 * through a printer channel on a pipe and compares the bytes read at the other end with a copy
 * built line by line.
 */
#include "posix/io/pipe_tuning.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "posix/printer/printer_file.h"
#include "text/text_room.h"

namespace tav {
namespace {

constexpr std::size_t kUsual = 64 * 1024;

// The largest pipe an unprivileged writer may ask for; root may always have 1 MiB.
std::size_t PipeMaxSize() {
  std::ifstream in("/proc/sys/fs/pipe-max-size");
  // Stays 0 if the limit cannot be read, so an ordinary user then takes the branch for a smaller
  // pipe.
  std::size_t size = 0;
  in >> size;
  return size;
}

TEST(PipeTuningTest, RaisesAPipeAndWritesHalfOfIt) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::size_t block = TunePipeForWriting(ends[1], kUsual);
  const std::size_t size = static_cast<std::size_t>(fcntl(ends[1], F_GETPIPE_SZ));
  if (geteuid() == 0 || PipeMaxSize() >= 1024 * 1024) {
    EXPECT_EQ(size, 1024u * 1024);
    EXPECT_EQ(block, 512u * 1024);
  } else {
    // Half the pipe, but never under the usual block: a pipe left at 64 KiB would give 32 KiB, so
    // 64 KiB is expected.
    EXPECT_EQ(block, std::max(size / 2, kUsual));
  }
  close(ends[0]);
  close(ends[1]);
}

TEST(PipeTuningTest, LeavesFilesAndDevicesTheUsualBlock) {
  char name[] = "/tmp/tav_pipe_tuning_XXXXXX";
  const int file = mkstemp(name);
  ASSERT_GE(file, 0);
  EXPECT_EQ(TunePipeForWriting(file, kUsual), kUsual);
  close(file);
  unlink(name);
  const int null = open("/dev/null", O_WRONLY);
  ASSERT_GE(null, 0);
  EXPECT_EQ(TunePipeForWriting(null, kUsual), kUsual);
  close(null);
}

// The printer file on a pipe, with its larger blocks: every byte arrives, in order.
TEST(PipeTuningTest, PrinterFileOnAPipeDeliversTheWholeListing) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::string received;
  // The listing runs to megabytes, far more than a pipe holds, so without a reader running
  // alongside, the writes would block for good.
  std::thread reader([&] {
    char chunk[65536];
    for (ssize_t n; (n = read(ends[0], chunk, sizeof chunk)) > 0;) received.append(chunk, n);
    close(ends[0]);
  });
  std::string expected;
  {
    std::unique_ptr<OutputChannel> printer = PrinterFileOn(ends[1]);
    for (int line = 0; line < 100000; ++line) {
      const std::string text = "line " + std::to_string(line) + std::string(line % 90, '.');
      // The channel may read kTextRoom bytes past a text.
      const std::string stored = text + std::string(kTextRoom, ' ');
      printer->WriteLine("   ", 0, std::string_view(stored).substr(0, text.size()));
      expected += "   " + text + "\r\n";
    }
    // The reader's loop ends only when no write end is open, so this must come before the join.
    printer->Close();
  }
  reader.join();
  EXPECT_EQ(received.size(), expected.size());
  EXPECT_TRUE(received == expected);
}

}  // namespace
}  // namespace tav
