// The input file, read line by line.
#pragma once

#include <memory>
#include <string>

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

  explicit SourceReader(InputFile& file);

  // Reads the next line, without its line end, into `line`. Returns false, reading
  // nothing, when the input is already at its end. A line longer than kLongestLine
  // throws Failure("Illegal function call").
  bool ReadLine(std::string& line);

  // True when nothing follows the line read last: the file ends, or a Ctrl-Z comes next.
  bool AtEnd();

  // False when the line read last holds no byte below 32, so no tab and no form feed:
  // seen on the way, so that the line need not be searched for them again.
  bool LineHasControlBytes() const { return lineHasControlBytes_; }

 private:
  enum class LineEnds { kUndecided, kCarriageReturn, kLineFeed };

  bool Fill();
  int PeekRaw();  // the next byte, or -1 at the end of the file
  void Append(std::string& line, const char* bytes, std::size_t count);

  InputFile& file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t position_ = 0;
  std::size_t size_ = 0;
  bool fileEnded_ = false;
  LineEnds lineEnds_ = LineEnds::kUndecided;
  bool lineHasControlBytes_ = true;
};

}  // namespace tav
