// Real programs written by others, listed on the printer as users list them: every source
// line is numbered once and in order, no listing line is wider than the page, pages hold
// at most their length, and no text is lost. A single-byte file's printer bytes must also
// equal, byte for byte and blanks included, the listing of a plain model written here from
// the listing rules alone (slow and simple, sharing no code with the program).
// The corpus lives beside the checkout (../shared/corpus, or TAV_CORPUS); without it these
// tests skip and say so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "support/run_program.h"

namespace tav::testing {
namespace {

namespace fs = std::filesystem;

fs::path CorpusDir() {
  const char* env = std::getenv("TAV_CORPUS");
  return env != nullptr && *env != '\0' ? fs::path(env) : fs::path(TAV_CORPUS);
}

std::vector<std::string> SplitCrLf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The characters that must survive listing: everything but blanks, tabs and line ends.
std::string Visible(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f') out += c;
  }
  return out;
}

// ---- the model: the listing rules, one step at a time ----

struct ModelSettings {
  int lineWidth = 78, pageLength = 55, leftMargin = 10;
  bool showNumbers = true, autoIndent = true, cLanguage = false;
};

// Splits the file into lines: Ctrl-Z ends it, NUL is dropped; every LF ends a line (a CR
// just before it belongs to that line end); a CR that no LF follows ends a line only in a
// file whose first line end is such a lone CR, and is text elsewhere. A last line without
// a line end counts.
std::vector<std::string> ModelLines(std::string bytes) {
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

std::string RightAligned(int value, int width) {
  std::string digits = std::to_string(value);
  return digits.size() >= static_cast<std::size_t>(width)
             ? digits
             : std::string(width - digits.size(), ' ') + digits;
}

std::string TrimBlanksRight(std::string text) {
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
      if (++linesOnPage_ > s_.pageLength || pageBreak_ == kRequested) PageHeader();
      out_ += Margin();
      if (s_.showNumbers) {
        if (lastNumbered_ != lineNumber_) {
          out_ += RightAligned(lineNumber_, 5) + " " + RightAligned(0, 2) + ": ";
          lastNumbered_ = lineNumber_;
        } else {
          out_ += "       +: ";
        }
      }
      for (std::size_t p; (p = text.find('\t')) != std::string::npos;) {
        if (p != 0 && p + 1 == text.size()) {
          text.erase(p, 1);
        } else {
          text.replace(p, 1, "  ");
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
  int lineNumber_ = 0, page_ = 0, linesOnPage_ = 9999, lastNumbered_ = 0;
  Break pageBreak_ = kNone;
};

// UTF-8 files are measured in display columns, which the model does not do.
bool HasUtf8Sequences(const std::string& bytes) {
  return std::any_of(bytes.begin(), bytes.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0xc2 && static_cast<unsigned char>(c) <= 0xf4;
  });
}

struct Options {
  std::vector<std::string> arguments;
  int lineWidth;
  int pageLength;
  int margin;
  bool numbers;
};

class CorpusTest : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusTest, ListsEveryLineWithinThePage) {
  fs::path source = CorpusDir() / GetParam();
  if (!fs::exists(source)) GTEST_SKIP() << "skipped: corpus not found at " << CorpusDir();
  bool isC = source.extension() == ".c";
  std::string bytes = ReadFile(source);
  std::size_t sourceLines = std::count(bytes.begin(), bytes.end(), '\n');

  std::vector<Options> variants = {{{"/p"}, 78, 55, 10, true},
                                   {{"/p", "/w132", "/b66", "/nol"}, 132, 66, 10, false}};
  if (isC) {
    for (Options& v : variants) v.arguments.push_back("/lc");
  }
  // Listed from a copy with a known date, by its own short name, so that the model knows
  // the header and the stamp.
  std::string name = source.filename().string();
  bool modelled = HaveFakeTime() && !HasUtf8Sequences(bytes);
  if (!modelled) {
    RecordProperty("model", "not compared: UTF-8 text or no fixed clock");
  }
  for (const Options& options : variants) {
    SCOPED_TRACE(options.arguments.size() > 2 ? "wide" : "printer defaults");
    TempDir dir;
    dir.Write(name, bytes);
    ProgramRun run;
    run.workingDirectory = dir.path();
    run.arguments = {name};
    run.arguments.insert(run.arguments.end(), options.arguments.begin(), options.arguments.end());
    run.environment = {"TAV_LST_PRN=" + dir.path() + "/p.prn"};
    ProgramResult result = RunProgram(run);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::string printed = ReadFile(dir.path() + "/p.prn");
    if (modelled) {
      ModelSettings model;
      model.lineWidth = options.lineWidth;
      model.pageLength = options.pageLength;
      model.leftMargin = options.margin;
      model.showNumbers = options.numbers;
      model.cLanguage = isC;
      std::string shown = name;
      for (char& c : shown) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
      ModelListing listing(model, shown + "  12-22-1991 09:05:07", "12-21-1991, 17:33:00");
      std::string expected = listing.List(bytes);
      EXPECT_EQ(printed.size(), expected.size());
      auto [got, want] =
          std::mismatch(printed.begin(), printed.end(), expected.begin(), expected.end());
      if (got != printed.end() || want != expected.end()) {
        std::size_t at = got - printed.begin();
        std::size_t from = printed.rfind('\n', at == 0 ? 0 : at - 1);
        from = from == std::string::npos ? 0 : from + 1;
        ADD_FAILURE() << "printer bytes differ from the model at byte " << at
                      << "\n  got:  " << printed.substr(from, printed.find('\n', at) - from)
                      << "\n  want: " << expected.substr(from, expected.find('\n', at) - from);
      }
    }
    std::vector<std::string> lines = SplitCrLf(printed);
    bool numbered = options.numbers;

    std::size_t nextNumber = 1;
    int onPage = 0;
    std::string text;
    for (const std::string& line : lines) {
      if (line == "\f") {
        onPage = 0;
        continue;
      }
      ++onPage;
      EXPECT_LE(onPage, options.pageLength);
      bool header =
          line.find("Page ", options.margin) == static_cast<std::size_t>(options.margin) ||
          line.find("File Date & Time = ") != std::string::npos;
      if (header) continue;
      EXPECT_LE(static_cast<int>(line.size()), options.lineWidth) << line;
      if (line.empty()) continue;
      std::string body = line.substr(options.margin);
      if (numbered) {
        if (body.substr(7, 3) == "+: ") {
          body = body.substr(10);
        } else {
          EXPECT_EQ(std::stoul(body.substr(0, 5)), nextNumber) << line;
          ++nextNumber;
          body = body.substr(10);
        }
      }
      text += body;
    }
    if (numbered) {
      EXPECT_EQ(nextNumber - 1, sourceLines);
    }
    std::string expected = Visible(bytes);
    expected.erase(std::remove(expected.begin(), expected.end(), '\x1a'), expected.end());
    EXPECT_EQ(Visible(text), expected);
  }
}

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> names;
  for (const char* sub : {"basic", "c"}) {
    fs::path dir = CorpusDir() / sub;
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      names.push_back(std::string(sub) + "/" + entry.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  if (names.empty()) names.push_back("absent");  // one test, to say the corpus is absent
  return names;
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusTest, ::testing::ValuesIn(CorpusFiles()),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace tav::testing
