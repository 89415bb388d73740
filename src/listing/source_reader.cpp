#include "listing/source_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "listing/text_encoding.h"
#include "platform/failure.h"
#include "text/control_bytes.h"

namespace tav {
namespace {

constexpr std::size_t kBlockSize = SourceReader::kBlockSize;
constexpr char kNul = 0;
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';

constexpr std::size_t kWordBits = SourceReader::kWordBits;
constexpr std::size_t kWords = kBlockSize / kWordBits;
static_assert(kBlockSize >= kEncodingSampleSize);

using Marks = SourceReader::Marks;

// The marks of the 64 bytes at `p`.
Marks MarkWord(const char* p) {
  Marks marks;
#if defined(__SSE2__)
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
    // Unsigned "below 32": the byte is its minimum with 31.
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(31)), bytes);
    const __m128i tab = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kTab));
    const int shift = 16 * part;
    marks.control |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(control))} << shift;
    marks.tab |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(tab))} << shift;
  }
#else
  for (std::size_t i = 0; i < kWordBits; ++i) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    marks.control |= std::uint64_t{c < 32} << i;
    marks.tab |= std::uint64_t{c == kTab} << i;
  }
#endif
  return marks;
}

void CheckLineLength(std::size_t length) {
  if (length > SourceReader::kLongestLine) {
    throw Failure("Illegal function call", Operation::kLineLength);
  }
}

}  // namespace

SourceReader::SourceReader(InputFile& file)
    : file_(file),
      buffer_(MakeAlignedBlock(kBlockSize + kTextRoom)),
      marks_(std::make_unique<Marks[]>(kWords)) {}

bool SourceReader::Fill() {
  if (fileEnded_) return false;
  // The block is about to be reused: what it holds of the line moves out first.
  Keep();
  lineStart_ = lineEnd_ = 0;
  position_ = 0;
  size_ = inputEnded_ ? 0 : file_.Read(buffer_.get(), kBlockSize);
  if (!sampled_) {
    // The first block is the encoding's sample: a regular file's first 64 KiB, or all of
    // a shorter one. A pipe or a terminal gives what it holds at the first read: waiting
    // for 64 KiB there would stop a slow stream's lines from being listed as they come.
    // Only a first read that ends inside a byte-order mark is read on, to the mark's end.
    sampled_ = true;
    CompleteByteOrderMark();
    const std::string_view sample(buffer_.get(), size_);
    sampleKind_ = ClassifySample(sample);
    utf8_ = sampleKind_ == SampleKind::kUtf8;
    // A UTF-8 file's byte-order mark is no text of it.
    if (utf8_ && sample.starts_with(kUtf8ByteOrderMark)) {
      position_ = kUtf8ByteOrderMark.size();
      byteOrderMarkSkipped_ = true;
    }
  }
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

void SourceReader::CompleteByteOrderMark() {
  // So that the mark is known as one however a pipe's writer cut it; the reads stop as
  // soon as the bytes are no mark's start.
  while (size_ > 0 && size_ < kUtf8ByteOrderMark.size() &&
         kUtf8ByteOrderMark.starts_with(std::string_view(buffer_.get(), size_))) {
    const std::size_t more = file_.Read(buffer_.get() + size_, kBlockSize - size_);
    if (more == 0) {
      // The input ended: it is not read again.
      inputEnded_ = true;
      return;
    }
    size_ += more;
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
  // The line leaves the block the quick look marked: its tabs go the general way.
  seen_.tabsMarked = false;
  CheckLineLength(kept_.size() + count + nulsDropped_);
  kept_.reserve(kept_.size() + count + kTextRoom);
  kept_.append(buffer_.get() + lineStart_, count);
  lineStart_ = lineEnd_;
}

// The line ends before offset `end` of the block.
bool SourceReader::FinishLine(std::size_t end) {
  // The line was read in pieces: its tabs are not known to be only its first bytes.
  seen_.leadingTabs = 0;
  seen_.tabsMarked = false;
  lineEnd_ = end;
  if (!kept_.empty() || lineEnd_ - lineStart_ + nulsDropped_ > kLongestLine) Keep();
  return true;
}

bool SourceReader::ReadLineByRules() {
  lineStart_ = lineEnd_ = position_;
  nulsDropped_ = 0;
  // A file that holds a byte-order mark is not empty, whatever follows the mark: its first
  // line is read even when it ends at once.
  if (AtEnd() && !byteOrderMarkSkipped_) return false;
  byteOrderMarkSkipped_ = false;
  lineStart_ = lineEnd_ = position_;
  for (;;) {
    if (position_ == size_) {
      lineEnd_ = size_;
      if (!Fill()) return FinishLine(lineEnd_);
    }
    const std::size_t at = NextSpecial(position_);
    position_ = at;
    if (at == size_) continue;
    ++position_;
    switch (buffer_[at]) {
      case kNul:
        // Dropped: the line so far is kept, and goes on after the NUL. It counts toward
        // the line's length all the same, or an endless run of NULs (/dev/zero) would
        // keep the program reading for ever with nothing listed.
        lineEnd_ = at;
        Keep();
        CheckLineLength(kept_.size() + ++nulsDropped_);
        lineStart_ = lineEnd_ = position_;
        break;
      case kCtrlZ:
        fileEnded_ = true;
        position_ = size_;
        return FinishLine(at);
      case kLineFeed:
        if (lineEnds_ == LineEnds::kUndecided) lineEnds_ = LineEnds::kLineFeedOnly;
        return FinishLine(at);
      case kCarriageReturn: {
        // The line so far, in case looking at the next byte takes a new block.
        lineEnd_ = at;
        const bool nextInNewBlock = position_ == size_;
        if (PeekRaw() == kLineFeed) {
          ++position_;
          if (lineEnds_ == LineEnds::kUndecided) lineEnds_ = LineEnds::kLineFeedOnly;
          return FinishLine(lineEnd_);
        }
        if (lineEnds_ == LineEnds::kUndecided) lineEnds_ = LineEnds::kLoneCarriageReturnToo;
        if (lineEnds_ == LineEnds::kLoneCarriageReturnToo) return FinishLine(lineEnd_);
        seen_.mayHoldOtherControlBytes = true;
        if (nextInNewBlock) {
          // The CR was left behind in the old block: it is text.
          CheckLineLength(kept_.size() + 1);
          kept_.reserve(kept_.size() + 1 + kTextRoom);
          kept_ += kCarriageReturn;
        }
        break;
      }
    }
  }
}

}  // namespace tav
