// The listing output: the screen ("SCRN:") or the printer ("PRN").
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/clock.h"
#include "text/highlight.h"
#include "text/text_room.h"

namespace tav {

// How the file being listed encodes its text; a printer that takes text (a text print
// job) converts a single-byte file's bytes of 128 and more from code page 437.
enum class TextEncoding { kSingleByte, kUtf8 };

// The pages of a listing, for a device that draws them: the widest row (the line width,
// or the page-header or file-stamp row where a long name or a wide margin makes one wider),
// the line width (the listing's own rows are never wider), the most rows a page holds (its
// header rows and the page length), and the date and time its page headers show.
struct PageShape {
  int columns = 80;
  int lineWidth = 80;
  int rows = 66;
  LocalTime printed;
};

// Where the listing's bytes go. The engine writes text with explicit lengths (NUL and
// every other byte value are data) and ends lines through EndLine, which writes the
// device's own line end. Every failure throws `Failure`.
//
// The engine writes every listing line, so a channel may lend it a buffer: the writes
// below then fill it inline, and only what finds no room goes through the virtual Put and
// PutLineEnd (as a std::streambuf does). A channel without a buffer gets every write
// through them.
class OutputChannel {
 public:
  virtual ~OutputChannel() = default;

  // Appends `text` to the current line.
  void Write(std::string_view text) {
    // Strictly less: a channel without a buffer has no room at all, not even for nothing.
    if (text.size() < Room()) [[likely]] {
      CopySmall(next_, text.data(), text.size());
      next_ += text.size();
    } else {
      Put(text);
    }
  }
  // Appends `count` blanks.
  void WriteBlanks(std::size_t count) {
    if (count < kBlankRun && kBlankRun < Room()) [[likely]] {
      // A whole run is stored, whatever the count: the blanks past it are overwritten by
      // what follows. One fixed-size store, however deep the indentation.
      std::memset(next_, ' ', kBlankRun);
      next_ += count;
    } else {
      PutBlanks(count);
    }
  }
  // Writes one listing line whole: `head`, `blanks` blanks, `text`, the line end. `text`
  // must have kTextRoom readable bytes after it. In the lent buffer in one go, when it has
  // room: the parts are copied from one cursor, the text in whole moves of kTextRoom bytes.
  void WriteLine(std::string_view head, std::size_t blanks, std::string_view text) {
    if (LineFits(next_, limit_, head.size(), blanks, text.size())) [[likely]] {
      next_ = CopyLine(next_, head, blanks, text);
    } else {
      if (!head.empty()) Write(head);
      if (blanks > 0) WriteBlanks(blanks);
      if (!text.empty()) Write(text);
      EndLine();
    }
  }
  // Whether CopyLine may write a line of these sizes at `to`, before `limit`.
  static bool LineFits(const char* to, const char* limit, std::size_t headSize, std::size_t blanks,
                       std::size_t textSize) {
    return headSize + kBlankRun + textSize + kTextRoom < static_cast<std::size_t>(limit - to) &&
           blanks < kBlankRun;
  }
  // WriteLine's copy at `to`, where LineFits; returns where the next byte goes. The parts
  // are copied from one cursor, the text in whole moves of kTextRoom bytes.
  // `headRoom`: the head too has kTextRoom readable bytes after it, and a head of up to
  // that size is one 64-byte move (the lean loop's heads, from LineHead, have the room).
  template <bool headRoom = false>
  char* CopyLine(char* to, std::string_view head, std::size_t blanks, std::string_view text) const {
    if (headRoom && head.size() <= kTextRoom) {
      Move64(to, head.data());
    } else {
      CopySmall(to, head.data(), head.size());
    }
    to += head.size();
    std::memset(to, ' ', kBlankRun);
    to += blanks;
    for (std::size_t done = 0; done < text.size(); done += kTextRoom) {
      Move64(to + done, text.data() + done);
    }
    to += text.size();
    std::memcpy(to, lineEnd_, sizeof lineEnd_);
    return to + lineEndSize_;
  }
  // Writes the device's line end: CR on the screen, CR LF on the printer.
  void EndLine() {
    if (sizeof lineEnd_ < Room()) [[likely]] {
      // Both bytes are stored; a one-byte line end leaves the second to be overwritten.
      std::memcpy(next_, lineEnd_, sizeof lineEnd_);
      next_ += lineEndSize_;
    } else {
      PutLineEnd();
    }
  }
  // For one hot loop that keeps the write cursor in a local, where every store to the
  // buffer would otherwise make the compiler reload it: the lent buffer's cursor and end
  // (equal when nothing is lent), the device's line end, and the cursor handed back.
  char* LentNext() const { return next_; }
  char* LentLimit() const { return limit_; }
  std::string_view LineEnd() const { return std::string_view(lineEnd_, lineEndSize_); }
  void ReturnLent(char* next) { next_ = next; }

  // Whether the channel draws the classes of the source text (a screen with type
  // attributes, a PDF): only then does the engine classify the text and write its lines
  // with WriteClassedLine.
  virtual bool DrawsHighlight() const { return false; }
  // Writes one listing line as WriteLine does, `classes[i]` the class of `text[i]`; the
  // head and the blanks are plain. Only a channel that draws the classes overrides it.
  virtual void WriteClassedLine(std::string_view head, std::size_t blanks, std::string_view text,
                                const Highlight* classes) {
    (void)classes;
    WriteLine(head, blanks, text);
  }

  // Appends a file name that is UTF-8 while the listing is single bytes: a channel that
  // shows characters (the screen, a text print job) shows the name's as they are, not as
  // single bytes; the bytes written are the same.
  virtual void WriteUtf8Name(std::string_view name) { Write(name); }

  // Pushes buffered bytes to the device, so that a device fault shows before the
  // listing is reported complete.
  virtual void Flush() = 0;
  // Tells the channel the listing's encoding (kSingleByte until told), before the first
  // Flush; only a channel that converts text needs it.
  virtual void SetTextEncoding(TextEncoding) {}
  // Tells the channel the shape of the listing's pages, before the first Flush; only a
  // channel that lays out sheets needs it.
  virtual void SetPageShape(const PageShape&) {}
  // The engine's word that nothing it writes holds Ctrl-Z (26): a file ends at its first
  // Ctrl-Z, so only a page header's file name could bring one, and the engine gives its word
  // only when the name holds none. A channel that drops Ctrl-Z may then skip looking.
  virtual void PromiseNoCtrlZ() {}
  // Whether the listing shows on the screen, where it is read a page at a time: the engine
  // then pauses before every page and at the end, and counts no lines on the console.
  virtual bool IsScreen() const = 0;
  // Finishes the listing (flushes, completes a print job). A channel destroyed without
  // Close, as on a failure stop, keeps what it already delivered and cancels what it can.
  virtual void Close() = 0;

 protected:
  // Lends [begin, limit) to the writes; `lineEnd` is the device's line end, one or two
  // bytes.
  void SetBuffer(char* begin, char* limit, std::string_view lineEnd) {
    next_ = begin;
    limit_ = limit;
    lineEndSize_ = std::min(lineEnd.size(), sizeof lineEnd_);
    std::memcpy(lineEnd_, lineEnd.data(), lineEndSize_);
  }
  // Where the next byte goes in the lent buffer.
  char* BufferNext() const { return next_; }
  void SetBufferNext(char* next) { next_ = next; }

  // Take what the lent buffer has no room for: every write of a channel without one.
  virtual void Put(std::string_view text) = 0;
  virtual void PutLineEnd() = 0;

 private:
  static constexpr std::size_t kBlankRun = 64;

  void PutBlanks(std::size_t count) {
    static constexpr std::string_view kBlanks =
        "                                                                ";
    for (; count > kBlanks.size(); count -= kBlanks.size()) Write(kBlanks);
    Write(kBlanks.substr(0, count));
  }

  std::size_t Room() const { return static_cast<std::size_t>(limit_ - next_); }

  // Margins and number prefixes are 8 to 24 bytes, a listing text seldom more than 64:
  // fixed-size moves, the last ones overlapping, copy them without the call and size
  // dispatch of memcpy.
  static void CopySmall(char* to, const char* from, std::size_t count) {
    if (count >= 16 && count <= 64) {
      // Four moves whose offsets depend on the count, not four branches: together they
      // cover [0, count) and never reach past it.
      const std::size_t second = std::min<std::size_t>(16, count - 16);
      const std::size_t third = count >= 32 ? count - 32 : 0;
      Move<16>(to, from);
      Move<16>(to + second, from + second);
      Move<16>(to + third, from + third);
      Move<16>(to + count - 16, from + count - 16);
    } else if (count > 64) {
      std::memcpy(to, from, count);
    } else if (count >= 8) {
      Move<8>(to, from);
      Move<8>(to + count - 8, from + count - 8);
    } else if (count >= 4) {
      Move<4>(to, from);
      Move<4>(to + count - 4, from + count - 4);
    } else if (count > 0) {
      to[0] = from[0];
      to[count / 2] = from[count / 2];
      to[count - 1] = from[count - 1];
    }
  }
  template <std::size_t kSize>
  static void Move(char* to, const char* from) {
    std::memcpy(to, from, kSize);
  }

  char* next_ = nullptr;
  char* limit_ = nullptr;
  char lineEnd_[2] = {};
  std::size_t lineEndSize_ = 0;
};

}  // namespace tav
