// A plain model of the printer listing, written from the listing rules alone, one step at
// a time, slow and simple, sharing no code with the program: what a listing's bytes must
// be, blanks included. Single-byte files only (UTF-8 text is measured in display columns,
// which the model does not do).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tav::testing {

struct ModelSettings {
  int lineWidth = 78, pageLength = 55, leftMargin = 10;
  bool showNumbers = true, autoIndent = true, cLanguage = false;
  int tabStops = 0;  // --tabs=N; 0: a tab is two blanks
};

// Splits the file into lines: Ctrl-Z ends it, NUL is dropped; every LF ends a line (a CR
// just before it belongs to that line end); a CR that no LF follows ends a line only in a
// file whose first line end is such a lone CR, and is text elsewhere. A last line without
// a line end counts.
inline std::vector<std::string> ModelLines(std::string bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
  std::size_t first = bytes.find_first_of("\r\n");
  bool loneCrFile = first != std::string::npos && bytes[first] == '\r' &&
                    (first + 1 == bytes.size() || bytes[first + 1] != '\n');
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    bool crLf = c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
    if (c == '\n' || crLf || (c == '\r' && loneCrFile)) {
      if (crLf) ++i;
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// A number too wide for its field is written whole after a "%".
inline std::string RightAligned(int value, int width) {
  std::string digits = std::to_string(value);
  if (digits.size() > static_cast<std::size_t>(width)) return "%" + digits;
  return std::string(width - digits.size(), ' ') + digits;
}

inline std::string TrimBlanksRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

class ModelListing {
 public:
  ModelListing(const ModelSettings& s, std::string header, std::string stamp)
      : s_(s), header_(std::move(header)), stamp_(std::move(stamp)) {
    breakBefore_ = s.cLanguage ? "*(+-{[<~\\%&!`\"" : "*(+-{[<~\\\"`";
    breakAfter_ = s.cLanguage ? ",;:>?/@#$)=}]|'\"" : ",;:>?/!@#$%&)=}]|'\"";
    indentChars_ = breakBefore_ + "' ";
  }

  std::string List(const std::string& bytes) {
    std::vector<std::string> lines = ModelLines(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string text = TrimBlanksRight(lines[i]);
      if (i + 1 < lines.size()) {
        ++lineNumber_;
        PrintSourceLine(text.empty() ? " " : text);
      } else if (!text.empty()) {
        pageBreak_ = kNone;  // the last line cancels a break requested before it
        ++lineNumber_;
        PrintSourceLine(text);
      }
    }
    out_ += "\f\r\n";
    return out_;
  }

 private:
  enum Break { kNone, kRequested, kDeferred };
  int PrefixWidth() const { return (s_.showNumbers ? 10 : 0) + s_.leftMargin; }
  std::string Margin() const { return std::string(s_.leftMargin, ' '); }
  bool In(const std::string& set, char c) const { return set.find(c) != std::string::npos; }

  void PageHeader() {
    pageBreak_ = kNone;
    ++page_;
    if (page_ > 1) out_ += "\f\r\n";
    out_ += Margin() + "Page " + RightAligned(page_, 3) + "  " + header_ + "\r\n\r\n";
    linesOnPage_ = 3;
    if (page_ == 1) {
      out_ += Margin() + "File Date & Time = " + stamp_ + "\r\n\r\n";
      linesOnPage_ += 2;
    }
  }

  void PrintSourceLine(std::string text) {
    std::string pending;
    bool hasPending = false;
    for (;;) {
      if (page_ == 0 || ++linesOnPage_ > s_.pageLength || pageBreak_ == kRequested) PageHeader();
      out_ += Margin();
      if (s_.showNumbers) {
        if (lastNumbered_ != lineNumber_) {
          out_ += RightAligned(lineNumber_, 5) + " " + RightAligned(0, 2) + ": ";
          lastNumbered_ = lineNumber_;
        } else {
          out_ += "       +: ";
        }
      }
      // A tab stands at the column of its position: every tab before it is blanks by now.
      for (std::size_t p; (p = text.find('\t')) != std::string::npos;) {
        if (p != 0 && p + 1 == text.size()) {
          text.erase(p, 1);
        } else if (s_.tabStops == 0) {
          text.replace(p, 1, "  ");
        } else {
          text.replace(p, 1, std::string(s_.tabStops - p % s_.tabStops, ' '));
        }
      }
      if (std::size_t f = text.find('\f'); f != std::string::npos) {
        text[f] = ' ';
        pageBreak_ = kRequested;
        if (f + 1 == text.size()) {
          hasPending = false;
        } else {
          pending = text.substr(f + 1);
          pending.erase(0, pending.find_first_not_of(' '));
          pending = TrimBlanksRight(pending);
          text.resize(f + 1);
          hasPending = !pending.empty();
        }
      }
      bool more = FitOrSplit(text);
      if (more) {
        if (pageBreak_ == kRequested) pageBreak_ = kDeferred;
        continue;
      }
      if (pageBreak_ == kDeferred) pageBreak_ = kRequested;
      if (!hasPending) return;
      text = pending;
      hasPending = false;
    }
  }

  // Prints one segment; leaves the rest in `text` and says whether there is any.
  bool FitOrSplit(std::string& text) {
    if (static_cast<int>(text.size()) + PrefixWidth() < s_.lineWidth) {
      out_ += text + "\r\n";
      return false;
    }
    const int available = s_.lineWidth - PrefixWidth();
    int length, runEnd;
    for (;;) {
      length = static_cast<int>(text.size());
      runEnd = 1;
      if (s_.autoIndent) {
        while (runEnd <= length && In(indentChars_, text[runEnd - 1]) && runEnd < s_.lineWidth) {
          ++runEnd;
        }
      }
      if (available > runEnd) break;
      text.erase(0, runEnd - 1);  // a run too deep for the page is not printed at all
    }
    int cut = 0;
    for (int k = available; k >= runEnd; --k) {
      char c = k <= length ? text[k - 1] : ' ';
      if (c == ' ' || In(breakAfter_, c)) {
        cut = k;
        break;
      }
      if (In(breakBefore_, c)) {
        cut = k - 1;
        break;
      }
    }
    int n = cut > 0 ? cut : available;
    if (n < runEnd) n = runEnd;
    out_ += text.substr(0, n) + "\r\n";
    text = length > n ? std::string(runEnd - 1, ' ') + text.substr(n) : std::string();
    text = TrimBlanksRight(text);
    return !text.empty();
  }

  ModelSettings s_;
  std::string header_, stamp_, breakBefore_, breakAfter_, indentChars_;
  std::string out_;
  int lineNumber_ = 0, page_ = 0, linesOnPage_ = 0, lastNumbered_ = 0;
  Break pageBreak_ = kNone;
};

// The first line where `printed` and `expected` differ, as a test failure.
inline void ExpectSameListing(const std::string& printed, const std::string& expected) {
  EXPECT_EQ(printed.size(), expected.size());
  auto [got, want] =
      std::mismatch(printed.begin(), printed.end(), expected.begin(), expected.end());
  if (got == printed.end() && want == expected.end()) return;
  std::size_t at = got - printed.begin();
  std::size_t from = at == 0 ? std::string::npos : printed.rfind('\n', at - 1);
  from = from == std::string::npos ? 0 : from + 1;
  auto line = [&](const std::string& text) {
    return from >= text.size() ? std::string("(end)")
                               : text.substr(from, text.find('\n', at) - from);
  };
  ADD_FAILURE() << "printer bytes differ from the model at byte " << at
                << "\n  got:  " << line(printed) << "\n  want: " << line(expected);
}

}  // namespace tav::testing
