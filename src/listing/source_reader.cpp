#include "listing/source_reader.h"

#include <array>

#include "listing/control_bytes.h"
#include "platform/failure.h"

namespace tav {
namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr char kNul = 0;
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kCtrlZ = 26;

constexpr std::array<bool, 256> SpecialBytes() {
  std::array<bool, 256> special{};
  special[static_cast<unsigned char>(kNul)] = true;
  special[static_cast<unsigned char>(kLineFeed)] = true;
  special[static_cast<unsigned char>(kCarriageReturn)] = true;
  special[static_cast<unsigned char>(kCtrlZ)] = true;
  return special;
}
constexpr std::array<bool, 256> kSpecial = SpecialBytes();

// The first byte in [p, end) that is NUL, LF, CR or Ctrl-Z, or end. All four are below
// 32, so only the control bytes of a word are looked at; `sawControlByte` is set when
// one of the others (a tab, a form feed) is passed.
const char* FindSpecial(const char* p, const char* end, bool& sawControlByte) {
  for (; end - p >= 8; p += 8) {
    for (std::uint64_t marks = ControlBytes(LoadWord(p)); marks != 0; marks = WithoutFirst(marks)) {
      const char* candidate = p + FirstMarked(marks);
      if (kSpecial[static_cast<unsigned char>(*candidate)]) return candidate;
      sawControlByte = true;
    }
  }
  for (; p < end && !kSpecial[static_cast<unsigned char>(*p)]; ++p) {
    if (static_cast<unsigned char>(*p) < 32) sawControlByte = true;
  }
  return p;
}

}  // namespace

SourceReader::SourceReader(InputFile& file)
    : file_(file), buffer_(std::make_unique<char[]>(kBlockSize)) {}

bool SourceReader::Fill() {
  if (fileEnded_) return false;
  position_ = 0;
  size_ = file_.Read(buffer_.get(), kBlockSize);
  if (size_ == 0) fileEnded_ = true;
  return size_ > 0;
}

int SourceReader::PeekRaw() {
  if (position_ == size_ && !Fill()) return -1;
  return static_cast<unsigned char>(buffer_[position_]);
}

bool SourceReader::AtEnd() {
  int next = PeekRaw();
  if (next == kCtrlZ) {
    // Nothing after a Ctrl-Z is read.
    fileEnded_ = true;
    position_ = size_;
    return true;
  }
  return next < 0;
}

void SourceReader::Append(std::string& line, const char* bytes, std::size_t count) {
  if (line.size() + count > kLongestLine) {
    throw Failure("Illegal function call", Operation::kLineLength);
  }
  line.append(bytes, count);
}

bool SourceReader::ReadLine(std::string& line) {
  line.clear();
  lineHasControlBytes_ = false;
  if (AtEnd()) return false;
  bool afterOrdinaryLineFeed = false;
  for (;;) {
    if (position_ == size_ && !Fill()) return true;
    const char* start = buffer_.get() + position_;
    const char* end = buffer_.get() + size_;
    const char* p = FindSpecial(start, end, lineHasControlBytes_);
    if (p > start) {
      Append(line, start, p - start);
      afterOrdinaryLineFeed = false;
      position_ += p - start;
      if (p == end) continue;
    }
    char c = *p;
    ++position_;
    switch (c) {
      case kNul:
        break;
      case kCtrlZ:
        fileEnded_ = true;
        position_ = size_;
        return true;
      case kLineFeed:
        if (lineEnds_ == LineEnds::kCarriageReturn) {
          Append(line, &c, 1);
          lineHasControlBytes_ = true;
          afterOrdinaryLineFeed = true;
          break;
        }
        lineEnds_ = LineEnds::kLineFeed;
        return true;
      case kCarriageReturn:
        if (lineEnds_ == LineEnds::kLineFeed) {
          if (PeekRaw() == kLineFeed) {
            ++position_;
            return true;
          }
          Append(line, &c, 1);
          lineHasControlBytes_ = true;
          break;
        }
        if (afterOrdinaryLineFeed) {
          Append(line, &c, 1);
          lineHasControlBytes_ = true;
          afterOrdinaryLineFeed = false;
          break;
        }
        lineEnds_ = LineEnds::kCarriageReturn;
        if (PeekRaw() == kLineFeed) ++position_;
        return true;
    }
  }
}

}  // namespace tav
