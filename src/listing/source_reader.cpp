#include "listing/source_reader.h"

#include <array>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "listing/control_bytes.h"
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

// Notes in `seen` a byte below 32 that is not one of the special ones.
void NoteControlByte(char c, SourceReader::ControlBytesSeen& seen) {
  if (c == kTab) {
    seen.tab = true;
  } else {
    seen.other = true;
  }
}

// The first byte in [p, end) that is NUL, LF, CR or Ctrl-Z, or end; other bytes below 32
// (tabs, form feeds) passed on the way are noted in `seen`.
#if defined(__SSE2__)
// Sixteen bytes a step. The special bytes are tested for directly, and the tabs and other
// control bytes only collected, so that a step has one branch, taken at the line's end.
const char* FindSpecial(const char* p, const char* end, SourceReader::ControlBytesSeen& seen) {
  const __m128i nul = _mm_setzero_si128();
  const __m128i lineFeed = _mm_set1_epi8(kLineFeed);
  const __m128i carriageReturn = _mm_set1_epi8(kCarriageReturn);
  const __m128i ctrlZ = _mm_set1_epi8(kCtrlZ);
  const __m128i tab = _mm_set1_epi8(kTab);
  const __m128i highestControl = _mm_set1_epi8(31);
  unsigned tabs = 0;
  unsigned others = 0;
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i special = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, nul), _mm_cmpeq_epi8(bytes, lineFeed)),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, carriageReturn), _mm_cmpeq_epi8(bytes, ctrlZ)));
    const unsigned specialMask = static_cast<unsigned>(_mm_movemask_epi8(special));
    const __m128i isTab = _mm_cmpeq_epi8(bytes, tab);
    // Unsigned "below 32": the byte is its minimum with 31.
    const __m128i isControl = _mm_cmpeq_epi8(_mm_min_epu8(bytes, highestControl), bytes);
    const unsigned tabMask = static_cast<unsigned>(_mm_movemask_epi8(isTab));
    const unsigned otherMask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(isTab, isControl)));
    if (specialMask != 0) {
      const unsigned first = static_cast<unsigned>(std::countr_zero(specialMask));
      const unsigned before = (1u << first) - 1;
      tabs |= tabMask & before;
      others |= otherMask & before;
      p += first;
      break;
    }
    tabs |= tabMask;
    others |= otherMask;
  }
  if (tabs != 0) seen.tab = true;
  if (others != 0) seen.other = true;
  for (; p < end && !kSpecial[static_cast<unsigned char>(*p)]; ++p) {
    if (static_cast<unsigned char>(*p) < 32) NoteControlByte(*p, seen);
  }
  return p;
}
#else
// Eight bytes a step: only the control bytes of a word are looked at.
const char* FindSpecial(const char* p, const char* end, SourceReader::ControlBytesSeen& seen) {
  for (; end - p >= 8; p += 8) {
    for (std::uint64_t marks = ControlBytes(LoadWord(p)); marks != 0; marks = WithoutFirst(marks)) {
      const char* candidate = p + FirstMarked(marks);
      if (kSpecial[static_cast<unsigned char>(*candidate)]) return candidate;
      // A mark can be a false one, on a byte beside a control byte.
      if (static_cast<unsigned char>(*candidate) < 32) NoteControlByte(*candidate, seen);
    }
  }
  for (; p < end && !kSpecial[static_cast<unsigned char>(*p)]; ++p) {
    if (static_cast<unsigned char>(*p) < 32) NoteControlByte(*p, seen);
  }
  return p;
}
#endif

void CheckLineLength(std::size_t length) {
  if (length > SourceReader::kLongestLine) {
    throw Failure("Illegal function call", Operation::kLineLength);
  }
}

}  // namespace

SourceReader::SourceReader(InputFile& file)
    : file_(file), buffer_(std::make_unique<char[]>(kBlockSize)) {}

bool SourceReader::Fill() {
  if (fileEnded_) return false;
  // The block is about to be reused: what it holds of the line moves out first.
  Keep();
  lineStart_ = lineEnd_ = 0;
  position_ = 0;
  size_ = file_.Read(buffer_.get(), kBlockSize);
  if (size_ == 0) fileEnded_ = true;
  return size_ > 0;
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
  lineStart_ = lineEnd_ = position_;
  seen_ = {false, false};
  if (AtEnd()) return false;
  lineStart_ = lineEnd_ = position_;
  bool afterOrdinaryLineFeed = false;
  for (;;) {
    if (position_ == size_) {
      lineEnd_ = size_;
      if (!Fill()) return FinishLine(lineEnd_);
    }
    const char* start = buffer_.get() + position_;
    const char* end = buffer_.get() + size_;
    const char* p = FindSpecial(start, end, seen_);
    if (p > start) afterOrdinaryLineFeed = false;
    position_ = static_cast<std::size_t>(p - buffer_.get());
    if (p == end) continue;
    const std::size_t at = position_++;
    switch (*p) {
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
