// The line reader against a byte-at-a-time statement of its rules, with the bytes that end
// or change a line at every offset of the reader's 64-byte marking words and of its
// blocks.
#include "listing/source_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "support/fakes.h"

namespace tav {
namespace {

using testing::MemoryInput;

std::vector<std::string> ReadAll(const std::string& bytes, std::size_t chunk) {
  MemoryInput input(bytes, FileStamp{}, chunk);
  SourceReader reader(input);
  std::vector<std::string> lines;
  while (reader.ReadLine()) {
    // As the listing asks: whether more follows, then the line (which may have to move
    // out of the read block for the look ahead).
    reader.AtEnd();
    std::string line(reader.Line());
    // The hints that spare the line a search for tabs and form feeds are never wrong.
    const LineHints& hints = reader.Hints();
    if (!hints.mayHoldTabs) {
      EXPECT_EQ(line.find('\t'), std::string::npos) << line;
    }
    if (std::size_t tabs = hints.leadingTabs; tabs > 0) {
      EXPECT_EQ(line.find_first_not_of('\t'), std::min(tabs, line.size())) << line;
      EXPECT_EQ(line.find('\t', tabs), std::string::npos) << line;
    }
    if (hints.tabsMarked) {
      EXPECT_LE(line.size(), 64u);
      for (std::size_t i = 0; i < line.size(); ++i) {
        EXPECT_EQ(line[i] == '\t', ((hints.tabMask >> i) & 1) != 0) << line;
      }
    }
    if (!hints.mayHoldOtherControlBytes) {
      EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char c) {
        return c != '\t' && static_cast<unsigned char>(c) < 32;
      })) << line;
    }
    lines.push_back(line);
  }
  return lines;
}

// The rules, one byte at a time: every LF ends a line, with a CR right before it; a CR with
// no LF after it ends a line when the first line end was such a lone CR, else it is text.
std::vector<std::string> Expected(std::string bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  enum { kUndecided, kLoneCarriageReturnToo, kLineFeedOnly } ends = kUndecided;
  std::vector<std::string> lines;
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    std::string line;
    while (i < n) {
      char c = bytes[i++];
      if (c == '\0') continue;
      if (c == '\r' && i < n && bytes[i] == '\n') c = bytes[i++];
      if (c == '\n') {
        if (ends == kUndecided) ends = kLineFeedOnly;
        break;
      }
      if (c == '\r') {
        if (ends == kUndecided) ends = kLoneCarriageReturnToo;
        if (ends == kLoneCarriageReturnToo) break;
      }
      line += c;
    }
    lines.push_back(line);
  }
  return lines;
}

// Files as they are met, each against its lines written out.
TEST(SourceReaderTest, MixedLineEnds) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"CR LF, later lines LF (a DOS file edited with POSIX tools)",
       "10 A\r\n20 B\n30 C\r\n40 D\n",
       {"10 A", "20 B", "30 C", "40 D"}},
      {"LF first, then CR LF", "10 A\n20 B\r\n30 C\n", {"10 A", "20 B", "30 C"}},
      {"a lone CR in an LF file is text", "A\nB\rC\nD\r\n", {"A", "B\rC", "D"}},
      {"a lone CR in a CR LF file is text", "A\r\nB\rC\r\n", {"A", "B\rC"}},
      {"a lone CR first: CR, LF and CR LF all end lines",
       "A\rB\nC\r\nD\rE",
       {"A", "B", "C", "D", "E"}},
      {"a lone CR file: LF CR is two line ends", "A\rB\n\rC\r", {"A", "B", "", "C"}},
      {"an LF file: LF CR LF is two line ends", "A\nB\n\r\nC\n", {"A", "B", "", "C"}},
      {"a NUL between CR and LF keeps them apart",
       std::string("A\nB\r\0\nC\n", 8),
       {"A", "B\r", "C"}},
      {"a lone CR before Ctrl-Z",
       "A\nB\r\x1a"
       "C\n",
       {"A", "B\r"}},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 16}) {
      SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
      EXPECT_EQ(ReadAll(c.bytes, chunk), c.lines);
      EXPECT_EQ(Expected(c.bytes), c.lines);
    }
  }
}

TEST(SourceReaderTest, EachSpecialByteAtEveryOffset) {
  const std::string specials[] = {
      std::string(1, '\0'), "\n", "\r", "\r\n", "\x1a", "\n\r", "\t", "\x1f"};
  for (const std::string& first : {std::string("A\n"), std::string("A\r\n"), std::string()}) {
    for (const std::string& special : specials) {
      for (std::size_t offset = 0; offset < 140; ++offset) {
        std::string bytes = first + std::string(offset, 'x') + special + "yz 0123456789\n" + "END";
        for (std::size_t chunk :
             {std::size_t{1}, std::size_t{5}, std::size_t{8}, std::size_t{1} << 16}) {
          SCOPED_TRACE("offset " + std::to_string(offset) + ", chunk " + std::to_string(chunk));
          EXPECT_EQ(ReadAll(bytes, chunk), Expected(bytes));
        }
      }
    }
  }
}

TEST(SourceReaderTest, RandomTextAgreesWithTheRules) {
  const char alphabet[] = {'a',  'b',    ' ',    '\t',   '\f',   '\0',   '\n',
                           '\r', '\x1a', '\x1f', '\x7f', '\x80', '\xa0', '\xff'};
  std::uint64_t state = 0x9e3779b97f4a7c15;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    const std::size_t length = next() % 3000;
    // Mostly letters, so that lines run across the reader's marking words.
    for (std::size_t i = 0; i < length; ++i) {
      std::uint64_t r = next();
      bytes += r % 8 != 0 ? static_cast<char>('a' + r % 26) : alphabet[(r >> 8) % sizeof alphabet];
    }
    // A Ctrl-Z ends the file: keep most rounds free of it so the whole text is read.
    if (round % 4 != 0) std::erase(bytes, '\x1a');
    for (std::size_t chunk : {std::size_t{7}, std::size_t{64}, std::size_t{1} << 16}) {
      SCOPED_TRACE("round " + std::to_string(round) + ", chunk " + std::to_string(chunk));
      ASSERT_EQ(ReadAll(bytes, chunk), Expected(bytes));
    }
  }
}

// NULs are dropped from the line but count toward its length, so that an endless run of
// them ends with the failure rather than reading for ever.
TEST(SourceReaderTest, NulsCountTowardTheLongestLine) {
  constexpr std::size_t kLongest = SourceReader::kLongestLine;
  struct Case {
    const char* name;
    std::string bytes;
    bool fails;
  };
  const std::string nuls(kLongest, '\0');
  const Case cases[] = {
      {"NULs up to the limit", nuls + "\n", false},
      {"one NUL past it", nuls + '\0' + "\n", true},
      {"NULs and text up to it", std::string(kLongest - 1, '\0') + "A\n", false},
      {"NULs and text past it", std::string(kLongest - 1, '\0') + "AB\n", true},
      {"text, then NULs past it", "AB" + std::string(kLongest - 1, '\0') + "\n", true},
      {"NULs that never end", std::string(3 * kLongest, '\0'), true},
      {"NULs spread over lines", nuls + "\n" + nuls + "\r\n" + nuls, false},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk : {std::size_t{65536}, std::size_t{1000}, std::size_t{7}}) {
      MemoryInput input(c.bytes, FileStamp{}, chunk);
      SourceReader reader(input);
      std::string failure;
      std::vector<std::string> lines;
      try {
        while (reader.ReadLine()) lines.emplace_back(reader.Line());
      } catch (const Failure& f) {
        failure = f.message;
      }
      EXPECT_EQ(failure, c.fails ? "Illegal function call" : "") << c.name << ", chunk " << chunk;
      if (!c.fails) {
        EXPECT_EQ(lines, Expected(c.bytes)) << c.name << ", chunk " << chunk;
      }
    }
  }
}

}  // namespace
}  // namespace tav
