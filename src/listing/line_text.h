// The text being printed: a run of leading blanks followed by a span of one line buffer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/text_room.h"

namespace tav {

// The size of the `size` bytes at `text` without their trailing blanks.
inline std::size_t TrimmedSize(const char* text, std::size_t size) {
  while (size > 0 && text[size - 1] == ' ') --size;
  return size;
}

// A range [begin, end) of a LineText's buffer.
struct TextSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool Empty() const { return begin == end; }
};

// A continuation is "indentation blanks + the rest of the line". Holding the blanks as a
// count and the rest as a span of the line's buffer makes splitting a line of any length
// linear: nothing is copied from segment to segment. Positions are 1-based.
//
// Every text held has kTextRoom readable bytes past its end (the channel copies it in
// moves of that size): a copy keeps that room after it, and a text given to Refer must have
// it; debug builds check both, and every text handed on.
class LineText {
 public:
  LineText() = default;
  // A copy holds its own characters where the original held its buffer's.
  LineText(const LineText& other)
      : data_(other.data_), indent_(other.indent_), span_(other.span_), roomEnd_(other.roomEnd_) {
    Keep(other.buffer_);
    if (other.Owned()) data_ = buffer_.data();
  }
  LineText& operator=(const LineText& other) {
    if (this != &other) {
      Keep(other.buffer_);
      data_ = other.Owned() ? buffer_.data() : other.data_;
      indent_ = other.indent_;
      span_ = other.span_;
      roomEnd_ = other.roomEnd_;
    }
    return *this;
  }

  // Makes a copy of `text` the whole text, reusing the buffer's storage.
  void Assign(std::string_view text) {
    Keep(text);
    Reset();
  }
  // Makes `text` itself the whole text, without a copy: it must stay in place and
  // unchanged while this text is in use, and be readable up to `readableEnd`, kTextRoom
  // bytes past its end or more. SetAt copies it first.
  void Refer(std::string_view text, const char* readableEnd) {
    CheckTextRoom(text, readableEnd);
    roomEnd_.Set(readableEnd);
    data_ = text.data();
    indent_ = 0;
    span_ = {0, text.size()};
  }
  void Reset() {
    data_ = buffer_.data();
    indent_ = 0;
    span_ = {0, buffer_.size()};
  }

  std::size_t Length() const { return indent_ + (span_.end - span_.begin); }
  bool Empty() const { return Length() == 0; }
  std::size_t Indent() const { return indent_; }
  // The characters of the spans.
  const char* Data() const { return data_; }
  // The text after the leading blanks.
  std::string_view Rest() const { return View(span_); }
  TextSpan Span() const { return span_; }
  // Handed on with the room after it (an empty view, which nothing reads, perhaps not).
  std::string_view View(TextSpan span) const {
    const std::string_view view(Data() + span.begin, span.end - span.begin);
    if (!view.empty()) CheckTextRoom(view, RoomEnd());
    return view;
  }

  // Makes the text `span` of the buffer, with no leading blanks.
  void Select(TextSpan span) {
    indent_ = 0;
    span_ = span;
  }
  // Makes the text `indent` blanks, then `span` of the buffer.
  void Set(std::size_t indent, TextSpan span) {
    indent_ = indent;
    span_ = span;
  }
  // Ends the text before offset `end` of the buffer, keeping its leading blanks.
  void EndRestAt(std::size_t end) { span_.end = end; }
  // Drops the first `count` characters.
  void DropFront(std::size_t count) {
    if (count <= indent_) {
      indent_ -= count;
      return;
    }
    span_.begin += count - indent_;
    indent_ = 0;
    if (span_.begin > span_.end) span_.begin = span_.end;
  }
  // Keeps the characters from position `from` on, after `indent` blanks.
  void Continue(std::size_t indent, std::size_t from) {
    DropFront(from - 1);
    indent_ += indent;
  }
  void RemoveTrailingSpaces() {
    span_.end = span_.begin + TrimmedSize(Data() + span_.begin, span_.end - span_.begin);
    if (span_.end == span_.begin) indent_ = 0;
  }
  void Clear() {
    indent_ = 0;
    span_ = {0, 0};
  }
  // Sets the character at a position inside the span (a form feed becomes a space).
  void SetAt(std::size_t position, char c) {
    if (!Owned()) {
      Keep(std::string_view(data_, span_.end));
      data_ = buffer_.data();
    }
    buffer_[span_.begin + position - indent_ - 1] = c;
  }

 private:
  bool Owned() const { return data_ == buffer_.data(); }
  const char* RoomEnd() const {
    return Owned() ? buffer_.data() + buffer_.capacity() : roomEnd_.Get();
  }
  // Copies `text` into the buffer, with room to be read past it.
  void Keep(std::string_view text) {
    buffer_.reserve(text.size() + kTextRoom);
    buffer_.assign(text.data(), text.size());
  }

  std::string buffer_;
  const char* data_ = buffer_.data();  // the buffer's characters, or the text given to Refer
  std::size_t indent_ = 0;
  TextSpan span_;
  TextRoomEnd roomEnd_;  // of a text given to Refer
};

}  // namespace tav
