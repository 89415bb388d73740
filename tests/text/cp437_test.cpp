// The screen's glyphs against tables that do not come from the program: for bytes 32 to
// 255 the system's own code page 437 conversion (the iconv command, run here), for the
// control bytes the DOS screen's graphic set, written out below.
#include "text/cp437.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tav {
namespace {

// Code points of a UTF-8 text.
std::vector<std::uint32_t> Decode(const std::string& utf8) {
  std::vector<std::uint32_t> points;
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    int extra = lead < 0x80 ? 0 : lead < 0xe0 ? 1 : lead < 0xf0 ? 2 : 3;
    std::uint32_t point = extra == 0 ? lead : lead & (0x3f >> extra);
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) {
      point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3f);
    }
    points.push_back(point);
    i += extra + 1;
  }
  return points;
}

TEST(Cp437Test, PrintableBytesMatchTheSystemsConversion) {
  char in[] = "/tmp/tav_cp437.XXXXXX";
  int fd = mkstemp(in);
  ASSERT_GE(fd, 0);
  std::string bytes;
  for (int b = 32; b < 256; ++b) bytes += static_cast<char>(b);
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
  std::string command = std::string("iconv -f CP437 -t UTF-8 ") + in + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string utf8;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) utf8.append(buffer, n);
  int status = pclose(pipe);
  unlink(in);
  if (status != 0) GTEST_SKIP() << "skipped: iconv cannot convert from CP437 here";
  std::vector<std::uint32_t> points = Decode(utf8);
  ASSERT_EQ(points.size(), 224u);
  for (int b = 32; b < 256; ++b) {
    if (b == 127) continue;  // iconv keeps DEL a control; the screen shows a glyph (below)
    EXPECT_EQ(Cp437Glyph(static_cast<unsigned char>(b)), points[b - 32]) << "byte " << b;
  }
}

TEST(Cp437Test, ControlBytesShowTheScreensGraphicSet) {
  // The glyphs as the DOS screen draws them; byte 0 is a blank.
  std::vector<std::uint32_t> low = Decode(" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼");
  ASSERT_EQ(low.size(), 32u);
  for (int b = 0; b < 32; ++b) {
    EXPECT_EQ(Cp437Glyph(static_cast<unsigned char>(b)), low[b]) << "byte " << b;
  }
  ASSERT_EQ(Decode("⌂").size(), 1u);
  EXPECT_EQ(Cp437Glyph(127), Decode("⌂")[0]);
}

}  // namespace
}  // namespace tav
