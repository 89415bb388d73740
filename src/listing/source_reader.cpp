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

// Bit i set when byte i of the 64 at `p` is below 32.
#if defined(__SSE2__)
std::uint64_t ControlBits(const char* p) {
  const __m128i highestControl = _mm_set1_epi8(31);
  std::uint64_t bits = 0;
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
    // Unsigned "below 32": the byte is its minimum with 31.
    const __m128i isControl = _mm_cmpeq_epi8(_mm_min_epu8(bytes, highestControl), bytes);
    bits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(isControl)))
            << (16 * part);
  }
  return bits;
}
#else
std::uint64_t ControlBits(const char* p) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < kWordBits; ++i) {
    bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i]) < 32) << i;
  }
  return bits;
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
      controls_(std::make_unique<std::uint64_t[]>(kWords)) {}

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
  // One pass over the block marks every byte below 32; lines are then found by jumping
  // from mark to mark. The last word's bytes past the block's end are blanks.
  words_ = (size_ + kWordBits - 1) / kWordBits;
  std::fill(buffer_.get() + size_, buffer_.get() + words_ * kWordBits, ' ');
  for (std::size_t w = 0; w < words_; ++w)
    controls_[w] = ControlBits(buffer_.get() + w * kWordBits);
  return true;
}

inline std::size_t SourceReader::NextSpecial(std::size_t from) {
  std::size_t w = from / kWordBits;
  if (w >= words_) return size_;
  std::uint64_t bits = controls_[w] & (~std::uint64_t{0} << (from % kWordBits));
  for (;;) {
    while (bits == 0) {
      if (++w == words_) return size_;
      bits = controls_[w];
    }
    const std::size_t at = w * kWordBits + static_cast<std::size_t>(std::countr_zero(bits));
    const char c = buffer_[at];
    if (kSpecial[static_cast<unsigned char>(c)]) return at;
    if (c == kTab) {
      seen_.tab = true;
    } else {
      seen_.other = true;
    }
    bits &= bits - 1;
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
  lineEnd_ = end;
  if (!kept_.empty() || lineEnd_ - lineStart_ > kLongestLine) Keep();
  return true;
}

bool SourceReader::ReadLine() {
  kept_.clear();
  seen_ = {false, false};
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
    seen_ = {false, false};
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
