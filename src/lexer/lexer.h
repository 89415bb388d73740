// The lexer of the two source languages, a line at a time, for highlighting. It knows the
// text layer only: no listing, no device.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/highlight.h"

namespace tav {

enum class SourceLanguage { kBasic, kC };

class Lexer {
 public:
  explicit Lexer(SourceLanguage language) : language_(language) {}

  // A new file: the state carried from line to line starts afresh.
  void Restart() { carried_ = 0; }

  // Gives each byte of one source line's text its class, classes[i] for text[i]
  // (text.size() entries). The line end is not part of the text. The state a C line ends
  // in (a block comment, a continued literal, comment or directive) is carried to the next
  // call.
  void ClassifyLine(std::string_view text, Highlight* classes);

 private:
  SourceLanguage language_;
  std::uint32_t carried_ = 0;
};

}  // namespace tav
