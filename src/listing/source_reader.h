// The input file, read line by line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/devices.h"

namespace tav {

// Reads lines in large blocks. The first line end decides how lines end: after a CR (alone
// or followed by LF) a line ends at every CR, its LF belongs to the line end and any other
// LF is an ordinary character (so is a CR right after such an LF); after a bare LF every
// LF ends a line, a CR right before it belongs to the line end and other CRs are ordinary.
// NUL bytes are dropped; Ctrl-Z ends the file.
class SourceReader {
 public:
  static constexpr std::size_t kLongestLine = 32766;
  static constexpr char kCtrlZ = 26;  // ends the file

  explicit SourceReader(InputFile& file);

  // Reads the next line, without its line end. Returns false, reading nothing, when the
  // input is already at its end. A line longer than kLongestLine throws
  // Failure("Illegal function call").
  bool ReadLine();

  // The line read last. Most lines are not copied: the view shows them in the read block.
  // It stays valid until the next ReadLine or AtEnd, which may move the line.
  std::string_view Line() const {
    if (!kept_.empty()) return kept_;
    return std::string_view(buffer_.get() + lineStart_, lineEnd_ - lineStart_);
  }

  // True when nothing follows the line read last: the file ends, or a Ctrl-Z comes next.
  bool AtEnd() {
    // Inline for the common answer: the next byte is in the block and is no Ctrl-Z.
    if (position_ < size_ && buffer_[position_] != kCtrlZ) return false;
    return AtEndSlow();
  }

  // Whether the line read last may hold a tab, and a byte below 32 other than a tab (a
  // form feed): seen on the way, so that a line need not be searched for them again.
  // False means certainly none.
  bool LineHasTabs() const { return seen_.tab; }
  bool LineHasOtherControlBytes() const { return seen_.other; }
  // When the line begins with tabs and holds no other tab, how many; otherwise 0 (also
  // when that is not known).
  std::size_t LineLeadingTabs() const { return seen_.leadingTabs; }

  struct ControlBytesSeen {
    bool tab = false;
    bool other = false;
    std::size_t leadingTabs = 0;
  };
  // Bit i stands for byte i of 64 bytes of the block: below 32, and a tab.
  struct Marks {
    std::uint64_t control = 0;
    std::uint64_t tab = 0;
  };

 private:
  enum class LineEnds { kUndecided, kCarriageReturn, kLineFeed };

  bool AtEndSlow();
  // ReadLine for every line the quick look does not finish. Out of line, so that the
  // quick look stays light.
  [[gnu::noinline]] bool ReadLineByRules();

  bool Fill();
  // The offset of the next NUL, LF, CR or Ctrl-Z in the block from `from` on, or the
  // block's size; tabs and other bytes below 32 on the way are noted in `seen_`.
  std::size_t NextSpecial(std::size_t from);
  int PeekRaw();  // the next byte, or -1 at the end of the file
  void Keep();    // moves the line's piece of the block to `kept_`
  bool FinishLine(std::size_t end);

  InputFile& file_;
  std::unique_ptr<char[]> buffer_;
  std::unique_ptr<Marks[]> marks_;
  std::size_t position_ = 0;
  std::size_t size_ = 0;
  std::size_t words_ = 0;  // the marking words of the block
  // The line is `kept_` followed by [lineStart_, lineEnd_) of the block; a line that
  // crosses a block end or holds a NUL is put together in `kept_`.
  std::string kept_;
  std::size_t lineStart_ = 0;
  std::size_t lineEnd_ = 0;
  bool fileEnded_ = false;
  LineEnds lineEnds_ = LineEnds::kUndecided;
  ControlBytesSeen seen_;
};

}  // namespace tav
