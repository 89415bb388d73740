#include "listing/source_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/failure.h"

namespace tav {
namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr char kNul = 0;
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kCtrlZ = SourceReader::kCtrlZ;

constexpr std::array<bool, 256> SpecialBytes() {
  std::array<bool, 256> special{};
  special[static_cast<unsigned char>(kNul)] = true;
  special[static_cast<unsigned char>(kLineFeed)] = true;
  special[static_cast<unsigned char>(kCarriageReturn)] = true;
  special[static_cast<unsigned char>(kCtrlZ)] = true;
  return special;
}
constexpr std::array<bool, 256> kSpecial = SpecialBytes();

constexpr char kTab = '\t';

constexpr std::size_t kWordBits = 64;
constexpr std::size_t kWords = kBlockSize / kWordBits;

using Marks = SourceReader::Marks;

// The marks of the 64 bytes at `p`.
#if defined(__SSE2__)
Marks MarkWord(const char* p) {
  Marks marks;
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
    // Unsigned "below 32": the byte is its minimum with 31.
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(31)), bytes);
    const __m128i tab = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kTab));
    const int shift = 16 * part;
    marks.control |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(control))} << shift;
    marks.tab |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(tab))} << shift;
  }
  return marks;
}
#else
Marks MarkWord(const char* p) {
  Marks marks;
  for (std::size_t i = 0; i < kWordBits; ++i) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    marks.control |= std::uint64_t{c < 32} << i;
    marks.tab |= std::uint64_t{c == kTab} << i;
  }
  return marks;
}
#endif

void CheckLineLength(std::size_t length) {
  if (length > SourceReader::kLongestLine) {
    throw Failure("Illegal function call", Operation::kLineLength);
  }
}

}  // namespace

SourceReader::SourceReader(InputFile& file)
    : file_(file),
      buffer_(std::make_unique<char[]>(kBlockSize)),
      marks_(std::make_unique<Marks[]>(kWords)) {}

bool SourceReader::Fill() {
  if (fileEnded_) return false;
  // The block is about to be reused: what it holds of the line moves out first.
  Keep();
  lineStart_ = lineEnd_ = 0;
  position_ = 0;
  size_ = file_.Read(buffer_.get(), kBlockSize);
  if (size_ == 0) {
    words_ = 0;
    fileEnded_ = true;
    return false;
  }
  // One pass over the block marks its bytes below 32 and its tabs, 64 to a word; lines
  // are then found from mark to mark. The last word's bytes past the block's end are
  // blanks.
  words_ = (size_ + kWordBits - 1) / kWordBits;
  std::fill(buffer_.get() + size_, buffer_.get() + words_ * kWordBits, ' ');
  for (std::size_t w = 0; w < words_; ++w) marks_[w] = MarkWord(buffer_.get() + w * kWordBits);
  return true;
}

// The bits before the lowest bit of `ends`; all of them when it is 0.
inline std::uint64_t BeforeEnd(std::uint64_t ends) {
  return (ends & (0 - ends)) - 1;
}

inline std::size_t SourceReader::NextSpecial(std::size_t from) {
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
      seen_.tab = true;
      // Tabs only right at `from`: a run of ones from bit 0 of the first word.
      const bool onlyLeading = firstLook && laterTabs == 0 && (firstTabs & (firstTabs + 1)) == 0;
      seen_.leadingTabs =
          onlyLeading ? static_cast<std::size_t>(std::countr_zero(firstTabs + 1)) : 0;
    }
    if (at == size_ || kSpecial[static_cast<unsigned char>(buffer_[at])]) return at;
    seen_.other = true;
    from = at + 1;
  }
}

int SourceReader::PeekRaw() {
  if (position_ == size_ && !Fill()) return -1;
  return static_cast<unsigned char>(buffer_[position_]);
}

bool SourceReader::AtEndSlow() {
  int next = PeekRaw();
  if (next == kCtrlZ) {
    // Nothing after a Ctrl-Z is read.
    fileEnded_ = true;
    position_ = size_;
    return true;
  }
  return next < 0;
}

void SourceReader::Keep() {
  const std::size_t count = lineEnd_ - lineStart_;
  if (count == 0) return;
  CheckLineLength(kept_.size() + count);
  kept_.append(buffer_.get() + lineStart_, count);
  lineStart_ = lineEnd_;
}

// The line ends before offset `end` of the block.
bool SourceReader::FinishLine(std::size_t end) {
  // The line was read in pieces: its tabs are not known to be only its first bytes.
  seen_.leadingTabs = 0;
  lineEnd_ = end;
  if (!kept_.empty() || lineEnd_ - lineStart_ > kLongestLine) Keep();
  return true;
}

bool SourceReader::ReadLine() {
  kept_.clear();
  seen_ = {};
  // Most lines lie whole in the block and end in the line end already decided on; any
  // other byte that ends the search (NUL, Ctrl-Z, a CR or LF that is text, the block's
  // end) leaves the line to the whole rules below.
  if (lineEnds_ != LineEnds::kUndecided) {
    const std::size_t at = NextSpecial(position_);
    if (at + 1 < size_ && at - position_ <= kLongestLine) {
      const char c = buffer_[at];
      const bool pair = buffer_[at + 1] == kLineFeed;
      std::size_t next = 0;
      if (lineEnds_ == LineEnds::kLineFeed) {
        if (c == kLineFeed) {
          next = at + 1;
        } else if (c == kCarriageReturn && pair) {
          next = at + 2;
        }
      } else if (c == kCarriageReturn) {
        next = pair ? at + 2 : at + 1;
      }
      if (next != 0) {
        lineStart_ = position_;
        lineEnd_ = at;
        position_ = next;
        return true;
      }
    }
    seen_ = {};
  }
  return ReadLineByRules();
}

bool SourceReader::ReadLineByRules() {
  lineStart_ = lineEnd_ = position_;
  if (AtEnd()) return false;
  lineStart_ = lineEnd_ = position_;
  bool afterOrdinaryLineFeed = false;
  for (;;) {
    if (position_ == size_) {
      lineEnd_ = size_;
      if (!Fill()) return FinishLine(lineEnd_);
    }
    const std::size_t at = NextSpecial(position_);
    if (at > position_) afterOrdinaryLineFeed = false;
    position_ = at;
    if (at == size_) continue;
    ++position_;
    switch (buffer_[at]) {
      case kNul:
        // Dropped: the line so far is kept, and goes on after the NUL.
        lineEnd_ = at;
        Keep();
        lineStart_ = lineEnd_ = position_;
        break;
      case kCtrlZ:
        fileEnded_ = true;
        position_ = size_;
        return FinishLine(at);
      case kLineFeed:
        if (lineEnds_ == LineEnds::kCarriageReturn) {
          seen_.other = true;
          afterOrdinaryLineFeed = true;
          break;
        }
        lineEnds_ = LineEnds::kLineFeed;
        return FinishLine(at);
      case kCarriageReturn:
        if (lineEnds_ == LineEnds::kLineFeed) {
          // The line so far, in case looking at the next byte takes a new block.
          lineEnd_ = at;
          const bool nextInNewBlock = position_ == size_;
          if (PeekRaw() == kLineFeed) {
            ++position_;
            return FinishLine(lineEnd_);
          }
          seen_.other = true;
          if (nextInNewBlock) {
            // The CR was left behind in the old block: it is text.
            CheckLineLength(kept_.size() + 1);
            kept_ += kCarriageReturn;
          }
          break;
        }
        if (afterOrdinaryLineFeed) {
          seen_.other = true;
          afterOrdinaryLineFeed = false;
          break;
        }
        lineEnds_ = LineEnds::kCarriageReturn;
        lineEnd_ = at;
        if (PeekRaw() == kLineFeed) ++position_;
        return FinishLine(lineEnd_);
    }
  }
}

}  // namespace tav
