// One letter for each class of highlighted text, as the tests write the classes they expect
// under a line: K keyword, C comment, S string, N line number, and `plain` for plain text.
#pragma once

#include "text/highlight.h"

namespace tav::testing {

inline char ClassLetter(Highlight c, char plain = ' ') {
  switch (c) {
    case Highlight::kPlain:
      return plain;
    case Highlight::kKeyword:
      return 'K';
    case Highlight::kComment:
      return 'C';
    case Highlight::kString:
      return 'S';
    case Highlight::kLineNumber:
      return 'N';
  }
  return '?';
}

}  // namespace tav::testing
