#include "lexer/lexer.h"

#include <algorithm>

namespace tav {

void Lexer::ClassifyLine(std::string_view text, Highlight* classes) {
  (void)language_;
  std::fill_n(classes, text.size(), Highlight::kPlain);
}

}  // namespace tav
