// The classes of the source text kept in step with the printer's bytes, through the
// channel's blocks and the PDF's spool.
#include "posix/printer/classed_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "posix/printer/pdf_spool.h"
#include "text/text_room.h"

namespace tav {
namespace {

constexpr Highlight P = Highlight::kPlain;
constexpr Highlight K = Highlight::kKeyword;
constexpr Highlight S = Highlight::kString;
constexpr Highlight C = Highlight::kComment;

// What reached the printer: the bytes and their classes side by side (plain where a piece
// came without classes).
struct Classed {
  std::string bytes;
  std::vector<Highlight> classes;
  void Add(std::string_view more, const Highlight* of) {
    bytes += more;
    for (std::size_t i = 0; i < more.size(); ++i) classes.push_back(of != nullptr ? of[i] : P);
  }
  void Add(std::string_view more, Highlight of) {
    const std::vector<Highlight> same(more.size(), of);
    Add(more, same.data());
  }
};

class Recorder final : public ClassedPrinterChannel {
 public:
  explicit Recorder(bool highlight) : ClassedPrinterChannel(highlight) {}
  Classed got;
  void Close() override { Flush(); }

 private:
  void DeliverClassed(std::string_view bytes, const Highlight* classes) override {
    EXPECT_EQ(bytes.find('\x1a'), std::string_view::npos);
    got.Add(bytes, classes);
  }
};

// A text with the room after it that the engine's texts have.
std::string Roomy(std::string_view text) {
  std::string stored(text);
  stored.append(kTextRoom, '\0');
  return stored;
}

TEST(ClassedChannelTest, KeepsEachByteWithItsClassAcrossBlocksAndDroppedCtrlZ) {
  Recorder printer(true);
  Classed want;
  // The page header, plain, with a Ctrl-Z from the file name that no printer gets.
  printer.Write("Page 1  A\x1a.BAS\r\n");
  want.Add("Page 1  A.BAS\r\n", P);
  const std::string text = Roomy("PRINT \"HI\" ' NOTE");
  const std::vector<Highlight> classes = {K, K, K, K, K, P, S, S, S, S, P, C, C, C, C, C, C};
  const std::string plain = Roomy("END");
  // Enough lines to fill several blocks, the classed ones among plain ones, every kind of
  // write where it crosses a block's end.
  for (int i = 0; i < 6000; ++i) {
    const std::string head = "   " + std::to_string(i) + " ";
    if (i % 3 == 0) {
      printer.WriteLine(head, 2, std::string_view(plain.data(), 3));
      want.Add(head + "  END\r\n", P);
    } else {
      printer.WriteClassedLine(head, 1, std::string_view(text.data(), classes.size()),
                               classes.data());
      want.Add(head + " ", P);
      want.Add(std::string_view(text.data(), classes.size()), classes.data());
      want.Add("\r\n", P);
    }
    if (i % 1000 == 999) {
      printer.Write("\f");
      want.Add("\f", P);
    }
  }
  // A line longer than a block, with blanks more than a run of them.
  std::string longText(PrinterChannel::kBlockSize * 2 + 17, 'x');
  std::vector<Highlight> longClasses(longText.size(), S);
  longClasses[5] = K;
  longText = Roomy(longText);
  printer.WriteClassedLine("  7 ", 150, std::string_view(longText.data(), longClasses.size()),
                           longClasses.data());
  want.Add("  7 " + std::string(150, ' '), P);
  want.Add(std::string_view(longText.data(), longClasses.size()), longClasses.data());
  want.Add("\r\n", P);
  printer.Close();
  ASSERT_EQ(printer.got.bytes.size(), want.bytes.size());
  EXPECT_EQ(printer.got.bytes, want.bytes);
  EXPECT_EQ(printer.got.classes, want.classes);
  EXPECT_TRUE(printer.DrawsHighlight());
  EXPECT_FALSE(Recorder(false).DrawsHighlight());
}

TEST(ListingSpoolTest, GivesBackEveryPieceInOrderFromMemoryAndFromItsFile) {
  for (const int pieces : {3, 400}) {  // within the memory, and well past it
    SCOPED_TRACE(pieces);
    ListingSpool spool;
    struct Piece {
      ListingSpool::Kind kind;
      std::string bytes;
      std::vector<Highlight> classes;
    };
    std::vector<Piece> want;
    for (int i = 0; i < pieces; ++i) {
      const std::string bytes(static_cast<std::size_t>(i * 997 % 70000 + 1),
                              static_cast<char>('a' + i % 26));
      std::vector<Highlight> classes(bytes.size(), static_cast<Highlight>(i % 5));
      if (i % 3 == 0) {
        spool.Append(bytes, nullptr);
        want.push_back({ListingSpool::Kind::kBytes, bytes, {}});
      } else if (i % 3 == 1) {
        spool.Append(bytes, classes.data());
        want.push_back({ListingSpool::Kind::kClassed, bytes, classes});
      } else {
        spool.AppendUtf8(bytes);
        want.push_back({ListingSpool::Kind::kUtf8, bytes, {}});
      }
    }
    std::vector<Piece> got;
    spool.Replay([&](ListingSpool::Kind kind, std::string_view bytes, const Highlight* classes) {
      got.push_back({kind, std::string(bytes),
                     classes != nullptr ? std::vector<Highlight>(classes, classes + bytes.size())
                                        : std::vector<Highlight>()});
    });
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].kind, want[i].kind) << i;
      EXPECT_EQ(got[i].bytes, want[i].bytes) << i;
      EXPECT_EQ(got[i].classes, want[i].classes) << i;
    }
    // Empty once replayed; what is dropped never comes back.
    int more = 0;
    spool.Append("dropped", nullptr);
    spool.Clear();
    spool.Replay([&](ListingSpool::Kind, std::string_view, const Highlight*) { ++more; });
    EXPECT_EQ(more, 0);
  }
}

// What a kept listing's replay gives back, as one string of its bytes.
std::string Bytes(ListingSpool& spool, ListingSpool::Kept kept) {
  std::string got;
  spool.ReplayKept(kept, [&](ListingSpool::Kind, std::string_view bytes, const Highlight*) {
    got.append(bytes);
  });
  return got;
}

TEST(ListingSpoolTest, KeepsEveryCompletedListingToBeReplayedAgainAndNoneThatWasDropped) {
  ListingSpool spool(true);
  const std::string big(300 * 1024, 'b');  // past the memory
  spool.Append("first", nullptr);
  const ListingSpool::Kept first = spool.Replay([](auto...) {});
  spool.Append(big, nullptr);
  spool.Append("failed", nullptr);
  spool.Clear();
  spool.Append(big, nullptr);
  spool.AppendUtf8("second");
  const ListingSpool::Kept second = spool.Replay([](auto...) {});
  EXPECT_EQ(Bytes(spool, first), "first");
  EXPECT_EQ(Bytes(spool, second), big + "second");
  EXPECT_EQ(Bytes(spool, first), "first");
}

}  // namespace
}  // namespace tav
