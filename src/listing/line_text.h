// The text being printed: a run of leading blanks followed by a span of one line buffer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tav {

// A range [begin, end) of a LineText's buffer.
struct TextSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool Empty() const { return begin == end; }
};

// A continuation is "indentation blanks + the rest of the line". Holding the blanks as a
// count and the rest as a span of the line's buffer makes splitting a line of any length
// linear: nothing is copied from segment to segment. Positions are 1-based.
class LineText {
 public:
  // Makes `text` the whole text, reusing the buffer's storage.
  void Assign(std::string_view text) {
    buffer_.assign(text.data(), text.size());
    indent_ = 0;
    span_ = {0, buffer_.size()};
  }
  // The buffer, for filling in place (the line reader, tab expansion); call Reset after.
  std::string& Buffer() { return buffer_; }
  void Reset() {
    indent_ = 0;
    span_ = {0, buffer_.size()};
  }

  std::size_t Length() const { return indent_ + (span_.end - span_.begin); }
  bool Empty() const { return Length() == 0; }
  char At(std::size_t position) const {
    return position <= indent_ ? ' ' : buffer_[span_.begin + position - indent_ - 1];
  }
  std::size_t Indent() const { return indent_; }
  // The text after the leading blanks.
  std::string_view Rest() const {
    return std::string_view(buffer_).substr(span_.begin, span_.end - span_.begin);
  }
  TextSpan Span() const { return span_; }
  std::string_view View(TextSpan span) const {
    return std::string_view(buffer_).substr(span.begin, span.end - span.begin);
  }

  // Makes the text `span` of the buffer, with no leading blanks.
  void Select(TextSpan span) {
    indent_ = 0;
    span_ = span;
  }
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
    while (span_.end > span_.begin && buffer_[span_.end - 1] == ' ') --span_.end;
    if (span_.end == span_.begin) indent_ = 0;
  }
  void Clear() {
    indent_ = 0;
    span_ = {0, 0};
  }
  // Sets the character at a position inside the span (a form feed becomes a space).
  void SetAt(std::size_t position, char c) { buffer_[span_.begin + position - indent_ - 1] = c; }

  std::string ToString() const { return std::string(indent_, ' ') + std::string(Rest()); }

 private:
  std::string buffer_;
  std::size_t indent_ = 0;
  TextSpan span_;
};

}  // namespace tav
