#include "lexer/lexer.h"

#include "lexer/line_lexers.h"

namespace tav {

void Lexer::ClassifyLine(std::string_view text, Highlight* classes) {
  if (language_ == SourceLanguage::kC) {
    carried_ = lexing::ClassifyCLine(text, classes, carried_);
  } else {
    lexing::ClassifyBasicLine(text, classes);
  }
}

}  // namespace tav
