// The text of a text print job: code page 437 to UTF-8, and the last form feed's line end
// left out, however the listing is cut into blocks.
#include "posix/printer/print_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav {
namespace {

// The whole job's text for the listing cut into `blocks`.
std::string JobText(const std::vector<std::string>& blocks,
                    TextEncoding encoding = TextEncoding::kSingleByte) {
  PrintText text;
  text.SetEncoding(encoding);
  std::string job, part;
  for (const std::string& block : blocks) {
    text.Convert(block, part);
    job += part;
  }
  text.Finish(part);
  return job + part;
}

TEST(PrintTextTest, SingleByteFileGoesAsCodePage437InUtf8) {
  // A box corner, a line, an accent, the last byte; the control bytes as the screen's
  // glyphs (a face, a circle, a house), line ends and form feeds as they are.
  EXPECT_EQ(JobText({"\xC9\xCD\xBB caf\x82 \xFF|\x01\t\x7F\r\n\f\r\n"}),
            "\u2554\u2550\u2557 caf\u00E9 \u00A0|\u263A\u25CB\u2302\r\n\f");
}

TEST(PrintTextTest, Utf8FileGoesAsItIsButItsControlBytes) {
  const std::string listing = "caf\u00E9 \u2554 \xFF\r\n\f\r\n";
  EXPECT_EQ(JobText({listing}, TextEncoding::kUtf8), listing.substr(0, listing.size() - 2));
  EXPECT_EQ(JobText({"a\x02\x1B\r\n\f\r\n"}, TextEncoding::kUtf8), "a\u263B\u2190\r\n\f");
}

TEST(PrintTextTest, OnlyTheLineEndAfterTheLastFormFeedIsLeftOut) {
  struct Row {
    const char* name;
    std::vector<std::string> blocks;
    std::string job;
  };
  const Row rows[] = {
      {"one block", {"A\r\n\fB\r\n\f\r\n"}, "A\r\n\fB\r\n\f"},
      {"cut before the last line end", {"A\r\n\f", "\r\n"}, "A\r\n\f"},
      {"cut after a line end", {"A\r\n", "\f\r\n"}, "A\r\n\f"},
      {"a line end alone between", {"A\f", "\r\n", "B\r\n"}, "A\f\r\nB\r\n"},
      {"a line end alone after a line end", {"A\r\n", "\r\n"}, "A\r\n\r\n"},
      {"no form feed last", {"A\r\n\fB\r\n"}, "A\r\n\fB\r\n"},
      {"nothing", {}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(JobText(row.blocks), row.job);
  }
}

}  // namespace
}  // namespace tav
