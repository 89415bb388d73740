// The C lexer: comments, literals, directives, keywords; numbers lexed whole so that a
// suffix is never taken for a word. One pass over the line; the state at its end is a
// small number carried to the next line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "lexer/byte_kinds.h"
#include "lexer/c_keywords.h"
#include "lexer/line_lexers.h"

namespace tav::lexing {
namespace {

// The carried state: what the line ends inside, and whether a directive goes on.
enum : std::uint32_t {
  kCode = 0,
  kInBlockComment = 1,
  kInLineComment = 2,  // a `//` comment whose line ended in a backslash
  kInString = 3,       // a string literal so continued
  kInCharacter = 4,    // a character literal so continued
  kInsideMask = 7,
  kInDirective = 8,  // a directive whose line ended in a backslash (or in a block comment)
};

constexpr std::size_t kOpen = static_cast<std::size_t>(-1);

void Mark(Highlight* classes, std::size_t from, std::size_t to, Highlight h) {
  std::fill(classes + from, classes + to, h);
}

// Whether a backslash joins the line to the next: its last byte but blanks is one (the
// blanks allowed after it, as the compilers take them).
bool JoinsNext(const unsigned char* p, std::size_t n) {
  while (n > 0 && IsBlank(p[n - 1])) --n;
  return n > 0 && p[n - 1] == '\\';
}

std::size_t WordEnd(const unsigned char* p, std::size_t i, std::size_t n) {
  while (i < n && kCWordBytes[p[i]]) ++i;
  return i;
}

// From inside a block comment: the position after its `*/`, or kOpen.
std::size_t BlockCommentEnd(const unsigned char* p, std::size_t i, std::size_t n) {
  while (i + 1 < n) {
    const void* star = std::memchr(p + i, '*', n - 1 - i);
    if (star == nullptr) return kOpen;
    i = static_cast<std::size_t>(static_cast<const unsigned char*>(star) - p) + 1;
    if (p[i] == '/') return i + 1;
  }
  return kOpen;
}

// From inside a literal: the position after its closing quote, or kOpen.
std::size_t LiteralEnd(const unsigned char* p, std::size_t i, std::size_t n, unsigned char quote) {
  while (i < n) {
    const unsigned char c = p[i];
    if (c == quote) return i + 1;
    i += c == '\\' ? 2 : 1;
  }
  return kOpen;
}

// A preprocessing number from its first digit (or the dot before one): digits, letters,
// '_', dots, a sign after an exponent's e or p, and C23's digit separators.
std::size_t NumberEnd(const unsigned char* p, std::size_t i, std::size_t n) {
  ++i;
  while (i < n) {
    const unsigned char c = p[i];
    if (kCWordBytes[c] || c == '.') {
      const unsigned char lower = c | 0x20;
      const bool signFollows = i + 1 < n && (p[i + 1] == '+' || p[i + 1] == '-');
      i += (lower == 'e' || lower == 'p') && signFollows ? 2 : 1;
    } else if (c == '\'' && i + 1 < n && kCWordBytes[p[i + 1]]) {
      i += 2;
    } else {
      break;
    }
  }
  return i;
}

// L, u, U and u8 before a quote belong to the literal.
bool IsLiteralPrefix(const unsigned char* word, std::size_t length) {
  if (length == 1) return word[0] == 'L' || word[0] == 'u' || word[0] == 'U';
  return length == 2 && word[0] == 'u' && word[1] == '8';
}

// A directive from its '#': the '#' and a known name, with the blanks between, are a
// keyword; a header name in <...> after #include is a string. Returns where lexing goes on.
std::size_t LexDirective(const unsigned char* p, std::size_t i, std::size_t n, Highlight* classes) {
  std::size_t name = i + 1;
  while (name < n && IsBlank(p[name])) ++name;
  const std::size_t nameEnd =
      name < n && kCKinds[p[name]] == CKind::kWord ? WordEnd(p, name + 1, n) : name;
  const int role = kCDirectives.Find(p + name, nameEnd - name);
  if (role == kCDirectives.kNone) {
    classes[i] = Highlight::kKeyword;
    return i + 1;
  }
  Mark(classes, i, nameEnd, Highlight::kKeyword);
  if (role != kHeaderDirective) return nameEnd;
  std::size_t header = nameEnd;
  while (header < n && IsBlank(p[header])) ++header;
  if (header == n || p[header] != '<') return nameEnd;
  const void* close = std::memchr(p + header, '>', n - header);
  const std::size_t end =
      close == nullptr ? n
                       : static_cast<std::size_t>(static_cast<const unsigned char*>(close) - p) + 1;
  Mark(classes, header, end, Highlight::kString);
  return end;
}

}  // namespace

std::uint32_t ClassifyCLine(std::string_view text, Highlight* classes, std::uint32_t carried) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::fill_n(classes, n, Highlight::kPlain);
  std::uint32_t directive = carried & kInDirective;
  // What a line that ends inside a literal or `//` comment carries: only a backslash at its
  // end takes it on, and the directive with it.
  const auto endInside = [&](std::uint32_t inside) {
    return JoinsNext(p, n) ? inside | directive : kCode;
  };

  // A literal from `from` (its prefix or its quote) whose quote is at `at`: its end, or kOpen.
  const auto literal = [&](std::size_t from, std::size_t at) {
    const std::size_t end = LiteralEnd(p, at + 1, n, p[at]);
    Mark(classes, from, end == kOpen ? n : end, Highlight::kString);
    return end;
  };
  const auto insideOf = [](unsigned char quote) { return quote == '"' ? kInString : kInCharacter; };

  std::size_t i = 0;
  switch (carried & kInsideMask) {
    case kInBlockComment: {
      const std::size_t end = BlockCommentEnd(p, 0, n);
      Mark(classes, 0, end == kOpen ? n : end, Highlight::kComment);
      if (end == kOpen) return carried;
      i = end;
      break;
    }
    case kInLineComment:
      Mark(classes, 0, n, Highlight::kComment);
      return endInside(kInLineComment);
    case kInString:
    case kInCharacter: {
      const bool string = (carried & kInsideMask) == kInString;
      const std::size_t end = LiteralEnd(p, 0, n, string ? '"' : '\'');
      Mark(classes, 0, end == kOpen ? n : end, Highlight::kString);
      if (end == kOpen) return endInside(carried & kInsideMask);
      i = end;
      break;
    }
    default:
      break;
  }

  // Only blanks and comments so far, on a line that did not go on from the one before: a
  // '#' here begins a directive.
  bool lineStart = carried == kCode;
  while (i < n) {
    const std::size_t from = i;
    switch (kCKinds[p[i]]) {
      case CKind::kBlank:  // indentation: runs of blanks
        ++i;
        while (i < n && p[i] == ' ') ++i;
        continue;
      case CKind::kOther:
        ++i;
        break;
      case CKind::kWord: {
        i = WordEnd(p, i + 1, n);
        if (i < n && (p[i] == '"' || p[i] == '\'') && IsLiteralPrefix(p + from, i - from)) {
          const unsigned char quote = p[i];
          i = literal(from, i);
          if (i == kOpen) return endInside(insideOf(quote));
          break;
        }
        if (kCKeywords.Find(p + from, i - from) != kCKeywords.kNone) {
          Mark(classes, from, i, Highlight::kKeyword);
        }
        break;
      }
      case CKind::kDigit:
        i = NumberEnd(p, i, n);
        break;
      case CKind::kDot:
        i = i + 1 < n && IsDigit(p[i + 1]) ? NumberEnd(p, i, n) : i + 1;
        break;
      case CKind::kSlash:
        if (i + 1 < n && p[i + 1] == '*') {
          const std::size_t end = BlockCommentEnd(p, i + 2, n);
          Mark(classes, i, end == kOpen ? n : end, Highlight::kComment);
          if (end == kOpen) return kInBlockComment | directive;
          i = end;
          continue;  // a comment is a blank: a directive may still follow
        }
        if (i + 1 < n && p[i + 1] == '/') {
          Mark(classes, i, n, Highlight::kComment);
          return endInside(kInLineComment);
        }
        ++i;
        break;
      case CKind::kQuote: {
        const unsigned char quote = p[i];
        i = literal(from, i);
        if (i == kOpen) return endInside(insideOf(quote));
        break;
      }
      case CKind::kHash:
        if (lineStart) {
          i = LexDirective(p, i, n, classes);
          directive = kInDirective;
        } else {
          ++i;
        }
        break;
    }
    lineStart = false;
  }
  return directive != 0 && JoinsNext(p, n) ? kInDirective : kCode;
}

}  // namespace tav::lexing
