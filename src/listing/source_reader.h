// The input file, read line by line.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "listing/line_hints.h"
#include "listing/text_encoding.h"
#include "platform/devices.h"
#include "text/aligned_block.h"
#include "text/ascii_scan.h"
#include "text/control_bytes.h"
#include "text/text_room.h"

namespace tav {

// Reads lines in large blocks. Every LF ends a line, and a CR right before it belongs to
// that line end (so files that mix CR LF and LF read right). A CR with no LF after it ends a
// line only when the file's first line end is such a lone CR; in any other file it is an
// ordinary character. NUL bytes are dropped (but count toward a line's length); Ctrl-Z
// ends the file.
class SourceReader {
 public:
  static constexpr std::size_t kLongestLine = 32766;
  static constexpr std::size_t kWordBits = 64;  // the bytes of the block one mark word covers
  static constexpr std::size_t kBlockSize = 64 * 1024;  // read at a time

  explicit SourceReader(InputFile& file);

  // Reads the next line, without its line end. Returns false, reading nothing, when the
  // input is already at its end. A line longer than kLongestLine throws
  // Failure("Illegal function call").
  bool ReadLine() {
    // Inline for most lines: whole in the block, and ended by LF, CR LF or (once the first
    // line end was one) a lone CR. Any other byte that ends the look (NUL, Ctrl-Z, a CR
    // that is text, the block's end) leaves the line to the whole rules.
    kept_.clear();
    seen_ = LineHints::NoneSeen();
    if (lineEnds_ != LineEnds::kUndecided) [[likely]] {
      const std::size_t at = NextSpecial(position_);
      if (at + 1 < size_ && at - position_ <= kLongestLine) [[likely]] {
        if (const std::size_t next = NextLineAfter(at); next != 0) [[likely]] {
          seen_.tabsMarked = !seen_.mayHoldOtherControlBytes && at - position_ <= kWordBits;
          lineStart_ = position_;
          lineEnd_ = at;
          position_ = next;
          return true;
        }
      }
      seen_ = LineHints::NoneSeen();
    }
    return ReadLineByRules();
  }

  // The line read last. Most lines are not copied: the view shows them in the read block.
  // It stays valid until the next ReadLine or AtEnd, which may move the line. It has
  // kTextRoom readable bytes after it, up to ReadableEnd.
  std::string_view Line() const {
    if (!kept_.empty()) {
      CheckTextRoom(kept_, kept_);
      return kept_;
    }
    const std::string_view line(buffer_.get() + lineStart_, lineEnd_ - lineStart_);
    CheckTextRoom(line, BlockEnd());
    return line;
  }
  // Where the storage of Line goes on to.
  const char* ReadableEnd() const {
    return kept_.empty() ? BlockEnd() : kept_.data() + kept_.capacity();
  }

  // True when nothing follows the line read last: the file ends, or a Ctrl-Z comes next.
  bool AtEnd() {
    // Inline for the common answer: the next byte is in the block and is no Ctrl-Z.
    if (position_ < size_ && buffer_[position_] != kCtrlZ) return false;
    return AtEndSlow();
  }

  // What was seen of tabs and other control bytes in the line read last, on the way.
  const LineHints& Hints() const { return seen_; }

  // The lean loop's side of the reader (ListUsualLines, whose header states the whole
  // admission): hands `take(line, size, tabs, tabMask)` each usual line that follows, in
  // place in the block with kTextRoom readable after it, and stops before the first line
  // that is not usual or that `take` refuses by returning false; the reader goes on from
  // there as usual. A usual line lies whole in the block, ends with the file's decided
  // line end, holds no byte below 32 but tabs, and is not the file's last. `tabs`: 0 for
  // none, n for a line that begins with n tabs and holds no other, kTabsInside for any
  // other line with tabs; `tabMask` has bit i set for each tab at byte i of a line of up
  // to 63 bytes, and is 0 for a longer line. Bounds, position and marks stay in locals:
  // `take` writes through char pointers, which could change any member.
  static constexpr std::size_t kTabsInside = ~std::size_t{0};
  template <class Take>
  [[gnu::always_inline]] void TakeUsualLines(Take&& take) {
    if (lineEnds_ == LineEnds::kUndecided) return;
    const char* const block = buffer_.get();
    const Marks* const marks = marks_.get();
    const std::size_t size = size_;
    const std::size_t words = words_;
    const bool loneCarriageReturn = lineEnds_ == LineEnds::kLoneCarriageReturnToo;
    std::size_t from = position_;
    while (from / kWordBits + 1 < words) {
      const std::size_t w = from / kWordBits;
      const std::size_t offset = from % kWordBits;
      // The 64 bytes from `from` on as one look, from the two mark words they lie in.
      const std::uint64_t control =
          marks[w].control >> offset |
          (offset != 0 ? marks[w + 1].control << (kWordBits - offset) : 0);
      const std::uint64_t tabMarks =
          marks[w].tab >> offset | (offset != 0 ? marks[w + 1].tab << (kWordBits - offset) : 0);
      // The line ends at its first byte below 32 that is no tab.
      const std::uint64_t ends = control & ~tabMarks;
      std::size_t at = 0;
      std::uint64_t tabs = 0;
      bool laterTabs = false;
      if (ends != 0) [[likely]] {
        at = from + static_cast<std::size_t>(std::countr_zero(ends));
        tabs = tabMarks & BeforeEnd(ends);
      } else {
        // A longer line: its end in the words after the look.
        tabs = tabMarks;
        const std::size_t after = from + kWordBits;
        std::size_t v = after / kWordBits;
        const std::uint64_t first = ~std::uint64_t{0} << after % kWordBits;
        std::uint64_t later = marks[v].control & ~marks[v].tab & first;
        laterTabs = (marks[v].tab & first & BeforeEnd(later)) != 0;
        while (later == 0 && ++v < words) {
          later = marks[v].control & ~marks[v].tab;
          laterTabs |= (marks[v].tab & BeforeEnd(later)) != 0;
        }
        if (later == 0) break;  // the line goes on in the next block
        at = v * kWordBits + static_cast<std::size_t>(std::countr_zero(later));
        if (at - from > kLongestLine) break;
      }
      // An LF ends the line (as LineEndAfter says, asked first as the most usual end); any
      // other byte as LineEndAfter decides, with the byte after it in the block.
      std::size_t next = at + 1;
      if (block[at] != '\n') [[unlikely]] {
        if (next >= size) break;
        next = LineEndAfter(block, at, loneCarriageReturn);
        if (next == 0) break;
      }
      // The file's last line, and the one before a Ctrl-Z, go the usual way.
      if (next >= size || block[next] == kCtrlZ) break;
      const std::size_t tabsSeen = LeadingTabRun(tabs, laterTabs, kTabsInside);
      // A line within the first look has all its tabs in `tabs`: bit i for byte i.
      const std::uint64_t tabMask = ends != 0 ? tabs : 0;
      if (!take(block + from, at - from, tabsSeen, tabMask)) break;
      from = next;
    }
    position_ = from;
    lineStart_ = lineEnd_ = from;
  }

  // Whether the file is UTF-8 (see IsUtf8Sample); known once the first line is read.
  bool Utf8() const { return utf8_; }
  // Whether the file's first 64 KiB (see IsUtf8Sample) hold only ASCII.
  bool SampleAscii() const { return sampleKind_ == SampleKind::kAscii; }
  // In a UTF-8 file, whether the line read last holds a byte of 128 or more; false means
  // none, so that it splits as bytes. Always false in other files. (Asked only of the
  // lines that go the whole way: the lean loop looks for itself.)
  bool LineMayHoldNonAscii() const { return utf8_ && !IsAscii(Line()); }

  // Bit i stands for byte i of 64 bytes of the block: below 32, and a tab.
  struct Marks {
    std::uint64_t control = 0;
    std::uint64_t tab = 0;
  };

 private:
  // Whether a lone CR ends a line: decided by the first line end.
  enum class LineEnds { kUndecided, kLoneCarriageReturnToo, kLineFeedOnly };

  // The block's storage, with its room past the largest block.
  const char* BlockEnd() const { return buffer_.get() + kBlockSize + kTextRoom; }
  bool AtEndSlow();
  // ReadLine for every line the quick look does not finish. Out of line, so that the
  // quick look stays light.
  [[gnu::noinline]] bool ReadLineByRules();

  bool Fill();
  // Reads on while the first read holds only the start of a byte-order mark.
  void CompleteByteOrderMark();

  // The bits before the lowest bit of `ends`; all of them when it is 0.
  static std::uint64_t BeforeEnd(std::uint64_t ends) { return (ends & (0 - ends)) - 1; }
  // Whether a byte below 32 is NUL, LF, CR or Ctrl-Z.
  static bool IsSpecial(char c) {
    constexpr std::uint32_t kSpecialBits =
        1u << 0 | 1u << '\n' | 1u << '\r' | 1u << static_cast<unsigned char>(kCtrlZ);
    return (kSpecialBits >> static_cast<unsigned char>(c)) & 1;
  }

  // The offset of the next NUL, LF, CR or Ctrl-Z in the block from `from` on, or the
  // block's size; tabs and other bytes below 32 on the way are noted in `seen_`.
  std::size_t NextSpecial(std::size_t from) {
    for (bool firstLook = true;; firstLook = false) {
      // The first byte below 32 that is no tab, word by word; the tabs on the way are
      // collected, those of the first word apart.
      std::size_t w = from / kWordBits;
      if (w >= words_) return size_;
      const std::size_t offset = from % kWordBits;
      std::uint64_t ends = marks_[w].control & ~marks_[w].tab & (~std::uint64_t{0} << offset);
      const std::uint64_t firstTabs = (marks_[w].tab & BeforeEnd(ends)) >> offset;
      std::uint64_t laterTabs = 0;
      std::size_t at = size_;
      for (;;) {
        if (ends != 0) {
          at = w * kWordBits + static_cast<std::size_t>(std::countr_zero(ends));
          break;
        }
        if (++w == words_) break;
        ends = marks_[w].control & ~marks_[w].tab;
        laterTabs |= marks_[w].tab & BeforeEnd(ends);
      }
      if ((firstTabs | laterTabs) != 0) {
        seen_.mayHoldTabs = true;
        seen_.leadingTabs = firstLook ? LeadingTabRun(firstTabs, laterTabs != 0, 0) : 0;
        // Relative to `from`, as far as 64 bytes reach (those of the second word shifted
        // in after the first word's).
        seen_.tabMask = firstTabs | (offset != 0 ? laterTabs << (kWordBits - offset) : 0);
      }
      if (at == size_ || IsSpecial(buffer_[at])) return at;
      seen_.mayHoldOtherControlBytes = true;
      from = at + 1;
    }
  }

  // Where the next line begins when the byte at `at` (with the one after it, which must
  // be in the block) begins a line end; 0 when it does not. An LF ends a line, with a CR
  // before it; a lone CR only in a file whose first line end was one.
  static std::size_t LineEndAfter(const char* block, std::size_t at, bool loneCarriageReturn) {
    const char c = block[at];
    if (c == '\n') return at + 1;
    if (c != '\r') return 0;
    if (block[at + 1] == '\n') return at + 2;
    return loneCarriageReturn ? at + 1 : 0;
  }
  std::size_t NextLineAfter(std::size_t at) const {
    return LineEndAfter(buffer_.get(), at, lineEnds_ == LineEnds::kLoneCarriageReturnToo);
  }
  // The tabs a line begins with, from the marks of its first bytes (bit i for byte i) and
  // whether any tab follows them later: their count when they are its only tabs, a run of
  // ones from bit 0, and `otherwise` when not.
  static std::size_t LeadingTabRun(std::uint64_t tabs, bool laterTabs, std::size_t otherwise) {
    if (laterTabs || (tabs & (tabs + 1)) != 0) return otherwise;
    return static_cast<std::size_t>(std::countr_one(tabs));
  }
  int PeekRaw();  // the next byte, or -1 at the end of the file
  void Keep();    // moves the line's piece of the block to `kept_`
  bool FinishLine(std::size_t end);

  InputFile& file_;
  AlignedBlock buffer_;
  std::unique_ptr<Marks[]> marks_;
  std::size_t position_ = 0;
  std::size_t size_ = 0;
  std::size_t words_ = 0;  // the marking words of the block
  // The line is `kept_` followed by [lineStart_, lineEnd_) of the block; a line that
  // crosses a block end or holds a NUL is put together in `kept_`.
  std::string kept_;
  std::size_t nulsDropped_ = 0;  // the NULs of the line being read, dropped from it
  std::size_t lineStart_ = 0;
  std::size_t lineEnd_ = 0;
  bool fileEnded_ = false;
  bool inputEnded_ = false;  // a read gave nothing while the mark was completed
  LineEnds lineEnds_ = LineEnds::kUndecided;
  LineHints seen_ = LineHints::NoneSeen();
  bool sampled_ = false;  // the first block, the encoding's sample, was read
  bool utf8_ = false;
  bool byteOrderMarkSkipped_ = false;  // and no line read since
  SampleKind sampleKind_ = SampleKind::kAscii;
};

}  // namespace tav
