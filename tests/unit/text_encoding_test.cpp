// Which files are UTF-8: the rule on a sample, and the reader taking the file's first
// 64 KiB as that sample however the file delivers its bytes.
#include "listing/text_encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "listing/listing_run.h"
#include "listing/source_reader.h"
#include "support/fakes.h"

namespace tav {
namespace {

struct SampleCase {
  const char* name;
  std::string sample;
  bool utf8;
};

// A row shows as its name: the sample's raw bytes would make the test's name unreadable.
void PrintTo(const SampleCase& c, std::ostream* os) {
  *os << c.name;
}

class SampleTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(SampleTest, Decides) {
  EXPECT_EQ(IsUtf8Sample(GetParam().sample), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, SampleTest,
    ::testing::Values(
        SampleCase{"Empty", "", false}, SampleCase{"Ascii", "10 PRINT \"HI\"\r\n", false},
        SampleCase{"Latin", "/* caf\xC3\xA9 */\n", true},
        SampleCase{"DashAndCjk", "x \xE2\x80\x94 \xE4\xB8\xAD\xE6\x96\x87\n", true},
        SampleCase{"Emoji", "s = \"\xF0\x9F\x98\x80\"\n", true},
        SampleCase{"CombiningMark", "e\xCC\x81\n", true},
        // Single bytes: code page 437 box drawing, Latin-1, and UTF-8 spoiled by one byte.
        SampleCase{"BoxDrawing", "\xC9\xCD\xCD\xBB\r\n", false},
        SampleCase{"Latin1", "caf\xE9\n", false},
        SampleCase{"ValidThenInvalid", "caf\xC3\xA9 caf\xE9\n", false},
        SampleCase{"InvalidThenValid", "\xFF caf\xC3\xA9\n", false},
        SampleCase{"Overlong", "\xC0\xAF caf\xC3\xA9", false},
        SampleCase{"Surrogate", "\xED\xA0\x80 caf\xC3\xA9", false},
        SampleCase{"PastU10FFFF", "\xF4\x90\x80\x80 caf\xC3\xA9", false},
        SampleCase{"LoneContinuation", "caf\xC3\xA9\xA9", false},
        SampleCase{"CutInTheMiddle", "caf\xC3 \xC3\xA9", false},
        // A sequence the sample's end cuts counts as valid, if what is there is valid.
        SampleCase{"CutAtTheEnd", "caf\xC3\xA9 \xE4\xB8", true},
        SampleCase{"CutLeadAtTheEnd", "caf\xC3\xA9 \xF0", true},
        SampleCase{"CutOverlongAtTheEnd", "caf\xC3\xA9 \xE0\x80", false},
        SampleCase{"CutAloneCounts", "abc\xE4\xB8", true},
        // Bytes outside a valid sequence are counted: UTF-8 while there are fewer of them
        // than valid sequences, so one stray Latin-1 byte does not spoil a UTF-8 file.
        SampleCase{"OneStrayAmongTwo", "caf\xC3\xA9 na\xC3\xAFve caf\xE9\n", true},
        SampleCase{"TwoStraysAmongTwo", "caf\xC3\xA9 na\xC3\xAFve \xE9\xE9\n", false},
        SampleCase{"CutStrayCountsOnce", "\xE2\x82 \xC3\xA9 \xC3\xA9 \xC3\xA9\n", true},
        SampleCase{"OverlongCountsEachByte", "\xC0\xAF \xC3\xA9 \xC3\xA9\n", false},
        // Code page 437 art whose bytes now and then pair up as UTF-8 stays single bytes.
        SampleCase{"BoxArt", "\xC9\xCD\xCD\xBB\r\n\xBA \xDB\xB2 \xBA\r\n\xC8\xCD\xCD\xBC\r\n",
                   false},
        // The text ends at its first Ctrl-Z: what follows takes no part.
        SampleCase{"StraysAfterCtrlZ", "caf\xC3\xA9\r\n\x1a\xE9\xE9\xE9", true},
        SampleCase{"SequenceAfterCtrlZ", "caf\r\n\x1a\xC3\xA9", false},
        SampleCase{"ByteOrderMarkAlone",
                   "\xEF\xBB\xBF"
                   "10 PRINT\r\n",
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// What the reader decides for a file of `bytes` delivered `chunk` bytes at a time.
bool ReaderSaysUtf8(const std::string& bytes, std::size_t chunk) {
  testing::MemoryInput input(bytes, FileStamp{}, chunk);
  SourceReader reader(input);
  EXPECT_TRUE(reader.ReadLine());
  return reader.Utf8();
}

TEST(TextEncodingTest, OnlyTheFirst64KiBDecide) {
  const std::string e = "\xC3\xA9";
  // ASCII lines filling `size` bytes.
  auto ascii = [](std::size_t size) {
    std::string text;
    while (text.size() < size) text += "10 PRINT X\n";
    text.resize(size - 1);
    return text + "\n";
  };
  // A file reads whole blocks: the first is the sample.
  constexpr std::size_t kFile = 65536;
  // The first multi-byte sequence ends on the sample's last byte, or starts past it.
  EXPECT_TRUE(ReaderSaysUtf8(ascii(65534) + e + "\n", kFile));
  EXPECT_FALSE(ReaderSaysUtf8(ascii(65536) + e + "\n", kFile));
  // A sequence across the sample's end is valid.
  EXPECT_TRUE(ReaderSaysUtf8(ascii(65535) + e + "\n", kFile));
  // An invalid byte past the sample does not count; one inside it does.
  EXPECT_TRUE(ReaderSaysUtf8(e + ascii(65534) + "\xFF\n", kFile));
  EXPECT_FALSE(ReaderSaysUtf8(e + ascii(65533) + "\xFF\n", kFile));
  // A short file is its own sample.
  EXPECT_TRUE(ReaderSaysUtf8("caf" + e + "\n", kFile));
  EXPECT_FALSE(ReaderSaysUtf8("caf\xE9\n", kFile));
  // A pipe gives what it holds at the first read, and that is the sample: a slow stream
  // is listed as its lines come.
  EXPECT_TRUE(ReaderSaysUtf8(e + ascii(2000) + "\xFF\n", 1000));
  EXPECT_FALSE(ReaderSaysUtf8(ascii(2000) + e + "\n", 1000));
}

TEST(TextEncodingTest, TheTextBeforeCtrlZDecides) {
  // What follows the Ctrl-Z that ends the text is never read, nor sampled.
  EXPECT_TRUE(ReaderSaysUtf8("caf\xC3\xA9\n\x1a\xE9\xE9\xE9", 65536));
  EXPECT_FALSE(ReaderSaysUtf8("10 PRINT\n\x1a\xC3\xA9", 65536));
  EXPECT_FALSE(ReaderSaysUtf8("caf\xE9\n\x1a\xC3\xA9\xC3\xA9", 65536));
}

// The lines a reader gives for `bytes`.
std::vector<std::string> LinesOf(const std::string& bytes, std::size_t chunk) {
  testing::MemoryInput input(bytes, FileStamp{}, chunk);
  SourceReader reader(input);
  std::vector<std::string> lines;
  while (reader.ReadLine()) lines.emplace_back(reader.Line());
  return lines;
}

TEST(TextEncodingTest, AByteOrderMarkIsNotListed) {
  using Lines = std::vector<std::string>;
  for (std::size_t chunk : {std::size_t{65536}, std::size_t{5}}) {
    // At the very start of a UTF-8 file, in a file that is otherwise ASCII too.
    EXPECT_EQ(LinesOf("\xEF\xBB\xBF"
                      "caf\xC3\xA9\nB\n",
                      chunk),
              (Lines{"caf\xC3\xA9", "B"}));
    EXPECT_EQ(LinesOf("\xEF\xBB\xBF"
                      "10 PRINT\r\n",
                      chunk),
              (Lines{"10 PRINT"}));
    EXPECT_EQ(LinesOf("\xEF\xBB\xBF\n", chunk), (Lines{""}));
    // A file of a mark alone, or a mark and Ctrl-Z, is not empty: one empty line.
    EXPECT_EQ(LinesOf("\xEF\xBB\xBF", chunk), (Lines{""}));
    EXPECT_EQ(LinesOf("\xEF\xBB\xBF\x1a"
                      "10 END\n",
                      chunk),
              (Lines{""}));
    // Anywhere else it is text; in a single-byte file its bytes are three characters.
    EXPECT_EQ(LinesOf("A\xEF\xBB\xBF\n", chunk), (Lines{"A\xEF\xBB\xBF"}));
    EXPECT_EQ(LinesOf("\xEF\xBB\xBF\xE9 \xE9\n", chunk), (Lines{"\xEF\xBB\xBF\xE9 \xE9"}));
  }
}

// An input that gives its bytes in the pieces a pipe's writer wrote them, one read each,
// and is never read again once it has said it ended.
class PiecesInput final : public InputFile {
 public:
  explicit PiecesInput(std::vector<std::string> pieces) : pieces_(std::move(pieces)) {}
  std::size_t Read(char* buffer, std::size_t capacity) override {
    EXPECT_FALSE(ended_) << "read again after the end";
    if (next_ == pieces_.size()) {
      ended_ = true;
      return 0;
    }
    const std::string& piece = pieces_[next_++];
    EXPECT_LE(piece.size(), capacity);
    piece.copy(buffer, capacity);
    return std::min(piece.size(), capacity);
  }
  FileStamp ReadFileStamp() override { return {}; }

 private:
  std::vector<std::string> pieces_;
  std::size_t next_ = 0;
  bool ended_ = false;
};

TEST(TextEncodingTest, AByteOrderMarkInPiecesIsNotListed) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    Lines lines;
  } cases[] = {
      // The first read holds part of the mark: the reader reads on until it is whole,
      // and the sample is what the reads gave, as when the first read holds it all.
      {"one byte, then the rest",
       {"\xEF",
        "\xBB\xBF"
        "caf\xC3\xA9\n",
        "B\n"},
       {"caf\xC3\xA9", "B"}},
      {"two bytes, then the rest",
       {"\xEF\xBB",
        "\xBF"
        "10 PRINT\r\n"},
       {"10 PRINT"}},
      {"a byte at a time", {"\xEF", "\xBB", "\xBF", "10 PRINT\r\n"}, {"10 PRINT"}},
      {"a mark alone", {"\xEF", "\xBB", "\xBF"}, {""}},
      {"single bytes after it", {"\xEF", "\xBB\xBF\xE9 \xE9\n"}, {"\xEF\xBB\xBF\xE9 \xE9"}},
      // No mark: the input ends, or goes on otherwise, before it is whole.
      {"ends inside", {"\xEF", "\xBB"}, {"\xEF\xBB"}},
      {"differs",
       {"\xEF\xBB", "A\n"},
       {"\xEF\xBB"
        "A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PiecesInput input(c.pieces);
    SourceReader reader(input);
    Lines lines;
    while (reader.ReadLine()) lines.emplace_back(reader.Line());
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(TextEncodingTest, TheReaderTellsWhichLinesAreAscii) {
  // Lines of every length up to 130 bytes, ASCII or with one "é" at each offset, so that
  // they begin and end at every offset of the reader's 64-byte words.
  std::string bytes = "caf\xC3\xA9\n";
  std::vector<bool> nonAscii = {true};
  for (std::size_t length = 0; length < 130; ++length) {
    bytes += std::string(length, 'A') + "\n";
    nonAscii.push_back(false);
    for (std::size_t at = 0; at + 1 < length; at += 7) {
      std::string line(length, 'B');
      line.replace(at, 2, "\xC3\xA9");
      bytes += line + "\n";
      nonAscii.push_back(true);
    }
  }
  for (std::size_t chunk : {std::size_t{65536}, std::size_t{999}}) {
    testing::MemoryInput input(bytes, FileStamp{}, chunk);
    SourceReader reader(input);
    std::size_t index = 0;
    std::size_t toldAscii = 0;
    while (reader.ReadLine()) {
      ASSERT_LT(index, nonAscii.size());
      const bool hint = reader.LineMayHoldNonAscii();
      if (nonAscii[index]) {
        EXPECT_TRUE(hint) << "line " << index;
      }
      toldAscii += !hint;
      ++index;
    }
    EXPECT_EQ(index, nonAscii.size());
    // The lines read whole from a block are told ASCII.
    EXPECT_GT(toldAscii, 100u);
  }
  // A file of single bytes never asks for the UTF-8 way.
  testing::MemoryInput input("caf\xE9\n", FileStamp{}, 100);
  SourceReader reader(input);
  ASSERT_TRUE(reader.ReadLine());
  EXPECT_FALSE(reader.LineMayHoldNonAscii());
}

TEST(TextEncodingTest, TheChannelIsToldTheEncoding) {
  struct Case {
    const char* shown;
    std::string bytes;
    TextEncoding encoding;
  } cases[] = {
      {"CAF\xC3\xA9.BAS", "10 REM \xC3\xA9\n", TextEncoding::kUtf8},
      {"X.BAS", "10 REM \xC3\xA9\n", TextEncoding::kUtf8},
      {"X.BAS", "10 REM \xC9\xCD\xBB\n", TextEncoding::kSingleByte},
      {"X.BAS", "10 PRINT\n", TextEncoding::kSingleByte},
      // An ASCII file reads the same either way: a UTF-8 name makes it UTF-8 for the
      // devices, so that the name shows as itself; a name of single bytes does not.
      {"CAF\xC3\xA9.BAS", "10 PRINT\n", TextEncoding::kUtf8},
      {"CAF\xE9.BAS", "10 PRINT\n", TextEncoding::kSingleByte},
      {"CAF\xC3\xA9.BAS", "10 REM \xC9\xCD\xBB\n", TextEncoding::kSingleByte},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shown) + " " + c.bytes);
    testing::FakePlatform platform;
    platform.devices.files["f"] = c.bytes;
    ListingSettings settings;
    settings.outputDevice = OutputDevice::kPrinter;
    ListingState state;
    ListingServices services{platform.console, platform.clock, platform.devices};
    RunListing(c.shown, "f", settings, state, services);
    EXPECT_EQ(platform.devices.encoding, c.encoding);
  }
}

}  // namespace
}  // namespace tav
