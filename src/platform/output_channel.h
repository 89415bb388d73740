// The listing output: the screen ("SCRN:") or the printer ("PRN").
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace tav {

// Where the listing's bytes go. The engine writes text with explicit lengths (NUL and
// every other byte value are data) and ends lines through EndLine, which writes the
// device's own line end. Every failure throws `Failure`.
//
// The engine writes a few bytes at a time, several times per listing line, so a channel
// may lend it a buffer: Write and EndLine then fill it inline, and only what finds no
// room goes through the virtual Put and PutLineEnd (as a std::streambuf does). A channel
// without a buffer gets every write through them.
class OutputChannel {
 public:
  virtual ~OutputChannel() = default;

  // Appends `text` to the current line.
  void Write(std::string_view text) {
    // Strictly less: a channel without a buffer has no room at all, not even for nothing.
    if (text.size() < Room()) {
      CopySmall(next_, text.data(), text.size());
      next_ += text.size();
    } else {
      Put(text);
    }
  }
  // Writes the device's line end: CR on the screen, CR LF on the printer.
  void EndLine() {
    if (lineEnd_.size() < Room()) {
      CopySmall(next_, lineEnd_.data(), lineEnd_.size());
      next_ += lineEnd_.size();
    } else {
      PutLineEnd();
    }
  }
  // Pushes buffered bytes to the device, so that a device fault shows before the
  // listing is reported complete.
  virtual void Flush() = 0;
  // Finishes the listing (flushes, completes a print job). A channel destroyed without
  // Close, as on a failure stop, keeps what it already delivered and cancels what it can.
  virtual void Close() = 0;

 protected:
  // Lends [begin, limit) to Write and EndLine; `lineEnd` is the device's line end.
  void SetBuffer(char* begin, char* limit, std::string_view lineEnd) {
    next_ = begin;
    limit_ = limit;
    lineEnd_ = lineEnd;
  }
  // Where the next byte goes in the lent buffer.
  char* BufferNext() const { return next_; }
  void SetBufferNext(char* next) { next_ = next; }

  // Take what the lent buffer has no room for: every write of a channel without one.
  virtual void Put(std::string_view text) = 0;
  virtual void PutLineEnd() = 0;

 private:
  std::size_t Room() const { return static_cast<std::size_t>(limit_ - next_); }

  // Margins and number prefixes are 8 to 16 bytes, most listing text under 128: moves of
  // 8 or 16 bytes, the last one overlapping, copy them without the size dispatch of a
  // library call.
  static void CopySmall(char* to, const char* from, std::size_t count) {
    if (count >= 8 && count <= 16) {
      std::memcpy(to, from, 8);
      std::memcpy(to + count - 8, from + count - 8, 8);
    } else if (count > 16 && count <= 128) {
      for (std::size_t done = 0; done < count - 16; done += 16) {
        std::memcpy(to + done, from + done, 16);
      }
      std::memcpy(to + count - 16, from + count - 16, 16);
    } else {
      std::memcpy(to, from, count);
    }
  }

  char* next_ = nullptr;
  char* limit_ = nullptr;
  std::string_view lineEnd_;
};

}  // namespace tav
