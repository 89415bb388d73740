// The BASIC lexer: classic line-numbered BASIC, one line at a time with nothing carried.
// Keywords are whole words in any case; where code is written without blanks as the old
// interpreters allowed ("FOR I=1TO8", "GOTO100"), a word glued to the number before it, or
// a jump keyword glued to its line number, is read as the interpreter reads it.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "lexer/basic_keywords.h"
#include "lexer/byte_kinds.h"
#include "lexer/line_lexers.h"

namespace tav::lexing {
namespace {

constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);

// What a token leaves for the one after it (a blank leaves it as it was).
struct After {
  bool statementStart = false;  // REM, DATA and a '#' comment may begin here
  bool lineNumber = false;      // a number here is a line number
  bool numberList = false;      // and after a comma too: ON ... GOTO 10,20,30
  bool go = false;              // GO TO, GO SUB
  bool keyword = false;         // PRINT # 1: a file number, not a comment
  bool comma = false;
};

void Mark(Highlight* classes, std::size_t from, std::size_t to, Highlight h) {
  std::fill(classes + from, classes + to, h);
}

std::size_t DigitsEnd(const unsigned char* p, std::size_t i, std::size_t n) {
  while (i < n && IsDigit(p[i])) ++i;
  return i;
}

// A number from its first digit or dot: 12, .5, 1.5E-3, 2D5, 10!, 3#, 7%.
std::size_t NumberEnd(const unsigned char* p, std::size_t i, std::size_t n) {
  while (i < n && (IsDigit(p[i]) || p[i] == '.')) ++i;
  if (i < n && ((p[i] | 0x20) == 'e' || (p[i] | 0x20) == 'd')) {
    std::size_t k = i + 1;
    if (k < n && (p[k] == '+' || p[k] == '-')) ++k;
    if (k < n && IsDigit(p[k])) i = DigitsEnd(p, k, n);
  }
  if (i < n && (p[i] == '!' || p[i] == '#' || p[i] == '%')) ++i;
  return i;
}

// &H1F, &O17 and &17 from the '&'.
std::size_t RadixNumberEnd(const unsigned char* p, std::size_t i, std::size_t n) {
  ++i;
  const bool hex = i < n && (p[i] | 0x20) == 'h';
  if (i < n && (hex || (p[i] | 0x20) == 'o')) ++i;
  while (i < n && (IsDigit(p[i]) || (hex && (p[i] | 0x20) >= 'a' && (p[i] | 0x20) <= 'f'))) ++i;
  return i;
}

// From the opening quote: past the closing one, or the end of the line.
std::size_t StringEnd(const unsigned char* p, std::size_t i, std::size_t n) {
  const void* close = std::memchr(p + i + 1, '"', n - i - 1);
  return close == nullptr
             ? n
             : static_cast<std::size_t>(static_cast<const unsigned char*>(close) - p) + 1;
}

// The items of a DATA statement, up to the ':' that ends it: plain but their strings (an
// item may be any text, keywords and apostrophes included).
std::size_t DataEnd(const unsigned char* p, std::size_t i, std::size_t n, Highlight* classes) {
  while (i < n && p[i] != ':') {
    if (p[i] == '"') {
      const std::size_t end = StringEnd(p, i, n);
      Mark(classes, i, end, Highlight::kString);
      i = end;
    } else {
      ++i;
    }
  }
  return i;
}

// Whether the word at `word` begins with `upper` (in upper case), in any case.
bool BeginsWith(const unsigned char* word, std::size_t length, std::string_view upper) {
  if (length < upper.size()) return false;
  for (std::size_t k = 0; k < upper.size(); ++k) {
    if ((word[k] | 0x20) != (static_cast<unsigned char>(upper[k]) | 0x20)) return false;
  }
  return true;
}

bool AssignmentFollows(const unsigned char* p, std::size_t i, std::size_t n) {
  while (i < n && IsBlank(p[i])) ++i;
  return i < n && (p[i] == '=' || p[i] == '(');
}

// The length of the keyword that a word which is no keyword as a whole begins with, as the
// interpreter reads it: any keyword when the word is glued to a number before it
// ("1TO8", "1ANDC1"), else a jump keyword glued to its line number ("GOTO100"). 0: none.
std::size_t KeywordPrefix(const unsigned char* word, std::size_t coreLength, bool glued,
                          int* role) {
  if (glued) {
    for (std::size_t length = std::min(coreLength, kBasicKeywords.MaxLength()); length >= 2;
         --length) {
      *role = kBasicKeywords.Find(word, length);
      if (*role != kBasicKeywords.kNone) return length;
    }
    return 0;
  }
  std::size_t head = coreLength;
  while (head > 0 && IsDigit(word[head - 1])) --head;
  if (head == coreLength) return 0;
  const int found = kBasicKeywords.Find(word, head);
  if (found != kJumpKeyword && found != kListKeyword && found != kThenKeyword) return 0;
  *role = found;
  return head;
}

// A word from its first letter: a keyword, a name, or a comment's REM. Returns where
// lexing goes on (the end of the line after a comment).
std::size_t LexWord(const unsigned char* p, std::size_t i, std::size_t n, bool glued,
                    const After& was, After& after, Highlight* classes) {
  std::size_t core = i + 1;
  while (core < n && kBasicWordBytes[p[core]]) ++core;
  const std::size_t end = core < n && IsTypeSuffix(p[core]) ? core + 1 : core;
  const unsigned char* word = p + i;
  // REM, also glued to its text ("REMARKS"), but not a long name assigned to.
  if (was.statementStart && BeginsWith(word, core - i, "REM") &&
      (core - i == 3 || !AssignmentFollows(p, end, n))) {
    Mark(classes, i, n, Highlight::kComment);
    return n;
  }
  if (was.go && ((end - i == 2 && BeginsWith(word, 2, "TO")) ||
                 (end - i == 3 && BeginsWith(word, 3, "SUB")))) {
    Mark(classes, i, end, Highlight::kKeyword);
    after.lineNumber = after.numberList = after.keyword = true;
    return end;
  }
  // FN before a name: the name is the user's.
  if (core - i > 2 && BeginsWith(word, core - i, "FN")) {
    Mark(classes, i, i + 2, Highlight::kKeyword);
    return end;
  }
  int role = kBasicKeywords.Find(word, end - i);
  std::size_t keywordEnd = end;
  if (role == kBasicKeywords.kNone && end > core && p[core] == '#') {  // PRINT#1
    role = kBasicKeywords.Find(word, core - i);
    keywordEnd = core;
  }
  if (role == kBasicKeywords.kNone) keywordEnd = i + KeywordPrefix(word, core - i, glued, &role);
  if (role == kBasicKeywords.kNone) return end;
  Mark(classes, i, keywordEnd, Highlight::kKeyword);
  after.keyword = true;
  switch (role) {
    case kDataKeyword:
      return was.statementStart ? DataEnd(p, keywordEnd, n, classes) : keywordEnd;
    case kJumpKeyword:
      after.lineNumber = true;
      break;
    case kListKeyword:
      after.lineNumber = after.numberList = true;
      break;
    case kThenKeyword:
      after.lineNumber = after.statementStart = true;
      break;
    case kGoKeyword:
      after.go = true;
      break;
    default:
      break;
  }
  return keywordEnd;
}

// The annotated style's comments: '#' at a statement's start, or standing alone after code
// ("X=1  # why"). A file number's '#' follows a keyword or a comma, or holds its number.
bool StartsHashComment(const unsigned char* p, std::size_t i, std::size_t n, const After& was) {
  if (was.statementStart) return true;
  const bool alone = i > 0 && IsBlank(p[i - 1]) && (i + 1 == n || IsBlank(p[i + 1]));
  return alone && !was.keyword && !was.comma;
}

}  // namespace

void ClassifyBasicLine(std::string_view text, Highlight* classes) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::fill_n(classes, n, Highlight::kPlain);
  std::size_t i = 0;
  while (i < n && IsBlank(p[i])) ++i;
  std::size_t numberEnd = kNowhere;  // a word that starts here is glued to a number
  if (i < n && IsDigit(p[i])) {
    numberEnd = DigitsEnd(p, i, n);
    Mark(classes, i, numberEnd, Highlight::kLineNumber);
    i = numberEnd;
  }
  After after;
  after.statementStart = true;
  while (i < n) {
    const BasicKind kind = kBasicKinds[p[i]];
    if (kind == BasicKind::kBlank) {
      ++i;
      continue;
    }
    const After was = after;
    after = After{};
    switch (kind) {
      case BasicKind::kBlank:
      case BasicKind::kOther:
        ++i;
        break;
      case BasicKind::kQuote: {
        const std::size_t end = StringEnd(p, i, n);
        Mark(classes, i, end, Highlight::kString);
        i = end;
        break;
      }
      case BasicKind::kApostrophe:
        Mark(classes, i, n, Highlight::kComment);
        return;
      case BasicKind::kColon:
        after.statementStart = true;
        ++i;
        break;
      case BasicKind::kComma:
        after.lineNumber = after.numberList = was.numberList;
        after.comma = true;
        ++i;
        break;
      case BasicKind::kHash:
        if (StartsHashComment(p, i, n, was)) {
          Mark(classes, i, n, Highlight::kComment);
          return;
        }
        ++i;
        break;
      case BasicKind::kDot:
        if (i + 1 == n || !IsDigit(p[i + 1])) {
          ++i;
          break;
        }
        i = numberEnd = NumberEnd(p, i, n);
        break;
      case BasicKind::kDigit:
        if (was.lineNumber) {
          numberEnd = DigitsEnd(p, i, n);
          Mark(classes, i, numberEnd, Highlight::kLineNumber);
          after.numberList = was.numberList;
        } else {
          numberEnd = NumberEnd(p, i, n);
        }
        i = numberEnd;
        break;
      case BasicKind::kAmpersand:
        i = numberEnd = RadixNumberEnd(p, i, n);
        break;
      case BasicKind::kLetter:
        i = LexWord(p, i, n, i == numberEnd, was, after, classes);
        break;
    }
  }
}

}  // namespace tav::lexing
