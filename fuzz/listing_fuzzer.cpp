// libFuzzer target: the option parser and the whole listing engine on the in-memory devices
// of the tests (tests/support/fakes.h). Each input is listed through a channel that lends no
// buffer and through one that lends a buffer of a size the input picks; both must agree.
//
// Input: the first line (up to LF) holds the option words, typed after a file name on the
// command line and split at blanks as the shell would; the rest is the
// file. An option line ending in " #N" repeats the file's bytes up to N bytes (N at most
// 40,000), so that short inputs reach the long-line limit and many pages.
//
// Every input is checked against a small model written for this target alone: how the file
// splits into lines, which characters each listing line must hold, which indentation
// characters a too-deep run drops, and how pages are laid out. Any disagreement aborts.
// A file that is UTF-8 (by its first 64 KiB) is checked by columns: widths, fits and cuts
// count display columns, and no listing line holds a sequence cut short that the source
// did not hold. A printable ASCII file with the letters a e o s u is listed once more with
// them written in UTF-8: the same listing but for those letters' bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "front/command_line.h"
#include "front/options.h"
#include "listing/listing_run.h"
#include "listing/listing_settings.h"
#include "listing/page_selection.h"
#include "platform/failure.h"
#include "platform/services.h"
#include "support/fakes.h"
#include "support/page_cut.h"
#include "text/utf8_text.h"

namespace {

using tav::Failure;

constexpr std::size_t kLongestLine = 32766;
constexpr std::size_t kLongestAmplified = 40000;
constexpr char kFileName[] = "F.BAS";

[[noreturn]] void Violation(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "INVARIANT VIOLATED: %s %s\n", what, detail.c_str());
  std::abort();
}

// The detail is built only when the check fails.
#define CHECK_THAT(condition, ...)            \
  do {                                        \
    if (!(condition)) Violation(__VA_ARGS__); \
  } while (false)

// ---- One listing on the fakes of the tests -------------------------------------------------

// The channel's line end: NUL, which the reader drops from every file, so that line ends are
// never mixed up with the text's own CR and LF bytes.
constexpr char kLineEnd[] = {'\0'};
constexpr std::string_view kLineEndText(kLineEnd, 1);
constexpr std::string_view kClosed = "<closed>";

// What one listing produced.
struct Run {
  std::vector<std::string> lines;  // every line the engine ended
  std::string unended;             // text after the last line end
  bool closed = false;
  std::optional<Failure> failure;
  std::int64_t lineCount = 0;
  std::string console;
  std::string bytes;  // the channel's bytes as they came
};

// Lists `file` as F.BAS; a channel that lends a buffer of `lent` bytes when not 0.
Run ListOnce(const tav::ListingSettings& settings, const tav::FileName& name,
             const std::string& file, std::size_t chunk, const tav::FileStamp& stamp, bool screen,
             std::size_t lent) {
  tav::testing::MemoryDevices devices;
  devices.files[name.typed] = file;
  devices.chunk = chunk;
  devices.stamp = stamp;
  devices.lentBuffer = lent;
  devices.lineEnd = std::string(kLineEndText);
  tav::testing::RecordingConsole console;
  console.isScreen = screen;
  console.cursor = {24, 1};
  tav::testing::FixedClock clock;
  tav::ListingServices services{console, clock, devices};
  tav::ListingState state;
  Run run;
  try {
    tav::RunListing(name.shown, name.typed, settings, state, services);
  } catch (const Failure& f) {
    run.failure = f;
  }
  run.lineCount = state.numbering.lineNumber;
  run.console = std::move(console.text);
  std::string_view rest = devices.listing;
  run.bytes = devices.listing;
  if (rest.size() >= kClosed.size() && rest.substr(rest.size() - kClosed.size()) == kClosed) {
    run.closed = true;
    rest.remove_suffix(kClosed.size());
  }
  for (std::size_t end; (end = rest.find(kLineEndText)) != std::string_view::npos;) {
    run.lines.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end + kLineEndText.size());
  }
  run.unended = std::string(rest);
  return run;
}

// ---- The model ----------------------------------------------------------------------------

constexpr int kSynthetic = -1;  // a blank the listing made (tab, indentation, blank line)

// A text with the file offset of every character.
struct Text {
  std::string chars;
  std::vector<int> origin;

  std::size_t size() const { return chars.size(); }
  void Push(char c, int from) {
    chars.push_back(c);
    origin.push_back(from);
  }
  void TrimTrailingSpaces() {
    while (!chars.empty() && chars.back() == ' ') {
      chars.pop_back();
      origin.pop_back();
    }
  }
  void TrimLeadingSpaces() {
    std::size_t n = 0;
    while (n < chars.size() && chars[n] == ' ') ++n;
    Erase(0, n);
  }
  void Erase(std::size_t from, std::size_t count) {
    chars.erase(from, count);
    origin.erase(origin.begin() + static_cast<std::ptrdiff_t>(from),
                 origin.begin() + static_cast<std::ptrdiff_t>(from + count));
  }
  Text Sub(std::size_t from, std::size_t count = std::string::npos) const {
    Text out;
    count = std::min(count, chars.size() - std::min(from, chars.size()));
    out.chars = chars.substr(from, count);
    out.origin.assign(origin.begin() + static_cast<std::ptrdiff_t>(from),
                      origin.begin() + static_cast<std::ptrdiff_t>(from + count));
    return out;
  }
};

struct FileModel {
  enum class Outcome { kListed, kEmpty, kLineTooLong };
  Outcome outcome = Outcome::kListed;
  std::vector<Text> lines;  // the lines read; with kLineTooLong, those before the long one
  bool lastIsFinal = true;  // whether lines.back() is the line after which the input ended
};

// The file read as the listing reads it: every LF ends a line, with a CR right before it; a
// lone CR ends one only when the first line end is a lone CR; NUL is dropped; Ctrl-Z ends the file;
// a line holds at most 32,766 characters, its NULs counted. A file that began with a
// byte-order mark (`file` is what follows it) is never empty.
FileModel ReadModel(std::string_view file, bool afterMark = false) {
  FileModel model;
  if (!afterMark && (file.empty() || file[0] == 26)) {
    model.outcome = FileModel::Outcome::kEmpty;
    return model;
  }
  enum { kUndecided, kCr, kLf } mode = kUndecided;
  std::size_t i = 0;
  const std::size_t n = file.size();
  bool ended = false;  // a Ctrl-Z was met
  Text scratch;
  auto atEnd = [&] { return ended || i >= n || file[i] == 26; };
  for (;;) {
    Text& line = scratch;  // reused, so that a long line grows its storage only once
    line.chars.clear();
    line.origin.clear();
    std::size_t nuls = 0;  // dropped, but counted toward the line's length
    auto tooLong = [&] {
      model.outcome = FileModel::Outcome::kLineTooLong;
      model.lastIsFinal = false;
      return model;
    };
    for (;;) {
      if (i >= n) break;
      char c = file[i];
      int at = static_cast<int>(i);
      ++i;
      if (c == 0) {
        if (line.size() + ++nuls > kLongestLine) return tooLong();
        continue;
      }
      if (c == 26) {
        ended = true;
        break;
      }
      if (c == '\r' && i < n && file[i] == '\n') c = file[i++];
      if (c == '\n') {
        if (mode == kUndecided) mode = kLf;
        break;
      }
      if (c == '\r') {
        if (mode == kUndecided) mode = kCr;
        if (mode == kCr) break;
      }
      line.Push(c, at);
      if (line.size() + nuls > kLongestLine) return tooLong();
    }
    model.lines.push_back(line);
    if (atEnd()) return model;
  }
}

std::string Field(std::int64_t value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() > width) return "%" + digits;
  return std::string(width - digits.size(), ' ') + digits;
}

std::string TwoDigits(std::int64_t value) {
  return value >= 0 && value <= 9 ? "0" + std::to_string(value) : Field(value, 2);
}

struct Model {
  const tav::ListingSettings& settings;
  std::int64_t availableWidth;
  bool breakAfter[256] = {};
  bool breakBefore[256] = {};
  bool indentation[256] = {};
  std::vector<int> dropped;  // file offsets of the characters a too-deep run removed
  bool utf8 = false;

  explicit Model(const tav::ListingSettings& s)
      : settings(s), availableWidth(s.lineWidth - s.PrefixWidth()) {
    for (unsigned char c : s.breakAfterChars) breakAfter[c] = true;
    for (unsigned char c : s.breakBeforeChars) breakBefore[c] = true;
    for (unsigned char c : s.IndentChars()) indentation[c] = true;
  }
  bool After(char c) const { return breakAfter[static_cast<unsigned char>(c)]; }
  bool Before(char c) const { return breakBefore[static_cast<unsigned char>(c)]; }
  bool Indent(char c) const { return indentation[static_cast<unsigned char>(c)]; }
};

// The encoding rule, written again for the model: UTF-8 when the sample (the text before
// the first Ctrl-Z, at most 64 KiB) holds a multi-byte sequence and fewer bytes of 128 or
// more outside a valid one than valid ones, a sequence cut by the sample's end counting as
// valid.
bool ModelIsUtf8(std::string_view file) {
  std::string_view sample = file.substr(0, 65536);
  sample = sample.substr(0, sample.find('\x1a'));
  std::size_t valid = 0;
  std::size_t stray = 0;
  for (std::size_t i = 0; i < sample.size();) {
    const unsigned char c = static_cast<unsigned char>(sample[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    char32_t code = c & (0x7F >> length);
    bool good = c >= 0xC2 && c <= 0xF4;
    std::size_t k = 1;
    for (; good && k < length && i + k < sample.size(); ++k) {
      const unsigned char d = static_cast<unsigned char>(sample[i + k]);
      good = (d & 0xC0) == 0x80;
      code = code << 6 | (d & 0x3F);
    }
    const char32_t low = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0x80;
    if (good && k < length) {
      // Cut by the end: what is there must not already rule the sequence out.
      const char32_t least = code << (6 * (length - k));
      const char32_t most = least | ((char32_t{1} << (6 * (length - k))) - 1);
      if (most >= low && least <= 0x10FFFF && !(least >= 0xD800 && most <= 0xDFFF)) {
        ++valid;
        break;
      }
      good = false;
    }
    if (good && (code < low || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) {
      good = false;
    }
    if (good) {
      ++valid;
      i += length;
    } else {
      ++stray;  // this byte alone: the next one is looked at afresh
      ++i;
    }
  }
  return valid > stray;
}

// The characters of a UTF-8 text: where each begins, and its columns.
struct Utf8Layout {
  std::vector<std::size_t> starts;  // and the text's size after the last
  std::vector<int> widths;
};
Utf8Layout LayOut(std::string_view text) {
  Utf8Layout layout;
  for (std::size_t i = 0; i < text.size();) {
    const tav::Utf8Char c = tav::DecodeUtf8(text, i);
    layout.starts.push_back(i);
    layout.widths.push_back(tav::CharWidth(c));
    i += c.length;
  }
  layout.starts.push_back(text.size());
  return layout;
}
std::int64_t Columns(std::string_view text) {
  Utf8Layout layout = LayOut(text);
  std::int64_t columns = 0;
  for (int w : layout.widths) columns += w;
  return columns;
}

// Tabs: the first one at a time; at position 1, or anywhere but last, it becomes two blanks
// (with tab stops, the blanks to the next multiple of the stops, counted in columns from
// the text's first: display columns in a UTF-8 file), as the last character of a longer
// text it goes. Taken literally this rescans the text per tab; lines with many tabs use the
// equivalent single pass (an earlier tab never becomes the first or the last character),
// and short ones are checked both ways.
Text ExpandTabsModel(const Text& line, int tabWidth, int tabStops, bool utf8) {
  if (line.chars.find('\t') == std::string::npos) return line;
  auto columnsOf = [&](std::string_view text) {
    return utf8 ? Columns(text) : static_cast<std::int64_t>(text.size());
  };
  auto blanksAt = [&](std::int64_t column) {
    return tabStops == 0 ? tabWidth : tabStops - static_cast<int>(column % tabStops);
  };
  Text single;
  std::int64_t column = 0;  // of single's end, once measured up to `measured`
  std::size_t measured = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line.chars[i] != '\t') {
      single.Push(line.chars[i], line.origin[i]);
    } else if (i == 0 || i + 1 != line.size()) {
      column += columnsOf(std::string_view(single.chars).substr(measured));
      const int blanks = blanksAt(column);
      for (int k = 0; k < blanks; ++k) single.Push(' ', kSynthetic);
      column += blanks;
      measured = single.size();
    }
  }
  if (std::count(line.chars.begin(), line.chars.end(), '\t') > 64) return single;
  Text text = line;
  for (;;) {
    std::size_t p = text.chars.find('\t');
    if (p == std::string::npos) break;
    Text out = text.Sub(0, p);
    if (p == 0 || p + 1 != text.size()) {
      const int blanks = blanksAt(columnsOf(out.chars));
      for (int k = 0; k < blanks; ++k) out.Push(' ', kSynthetic);
    }
    Text rest = text.Sub(p + 1);
    out.chars += rest.chars;
    out.origin.insert(out.origin.end(), rest.origin.begin(), rest.origin.end());
    text = std::move(out);
  }
  CHECK_THAT(text.chars == single.chars && text.origin == single.origin, "tab model");
  return text;
}

// The text being split: `indent` blanks, then base[begin, end). Nothing is copied from one
// segment to the next, so that the model stays linear in the line's length.
struct Remaining {
  const Text* base = nullptr;
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t indent = 0;

  std::size_t size() const { return indent + (end - begin); }
  char At(std::size_t k) const { return k < indent ? ' ' : base->chars[begin + k - indent]; }
  int Origin(std::size_t k) const {
    return k < indent ? kSynthetic : base->origin[begin + k - indent];
  }
  void DropFront(std::size_t count) {
    if (count <= indent) {
      indent -= count;
      return;
    }
    begin += count - indent;
    indent = 0;
  }
  void TrimTrailingSpaces() {
    while (end > begin && base->chars[end - 1] == ' ') --end;
    if (end == begin) indent = 0;
  }
  bool StartsWith(std::string_view printed) const {
    if (printed.size() > size()) return false;
    for (std::size_t k = 0; k < printed.size(); ++k) {
      if (printed[k] != At(k)) return false;
    }
    return true;
  }
  std::string ToString() const {
    std::string out(indent, ' ');
    out.append(base->chars, begin, end - begin);
    return out;
  }
};

// The listing lines, split into pages and checked for their page layout.
struct Layout {
  std::vector<std::string> segments;
};

Layout CheckPages(const std::vector<std::string>& lines, const tav::ListingSettings& settings,
                  const std::string& headerText, const tav::FileStamp& stamp, bool completed) {
  Layout layout;
  const std::string margin(static_cast<std::size_t>(std::max(settings.leftMargin, 0)), ' ');
  std::size_t pos = 0;
  std::int64_t page = 0;
  const std::string stampLine = margin + "File Date & Time = " + TwoDigits(stamp.month) + "-" +
                                TwoDigits(stamp.day) + "-" + Field(stamp.year, 4) + ", " +
                                TwoDigits(stamp.hour) + ":" + TwoDigits(stamp.minute) + ":" +
                                TwoDigits(2 * static_cast<std::int64_t>(stamp.twoSeconds));
  while (pos < lines.size()) {
    if (lines[pos] == "\f") {
      if (pos + 1 == lines.size()) {
        CHECK_THAT(completed, "closing form feed after a failure");
        return layout;
      }
      CHECK_THAT(page > 0, "form feed before the first page");
      ++pos;
    } else {
      CHECK_THAT(page == 0, "a page that is not started by a form feed");
    }
    ++page;
    std::int64_t onPage = 0;
    CHECK_THAT(
        pos < lines.size() && lines[pos] == margin + "Page " + Field(page, 3) + "  " + headerText,
        "page header", pos < lines.size() ? lines[pos] : "<end>");
    CHECK_THAT(pos + 1 < lines.size() && lines[pos + 1].empty(), "blank line after the header");
    pos += 2;
    onPage += 2;
    if (page == 1) {
      CHECK_THAT(pos < lines.size() && lines[pos] == stampLine, "file stamp line",
                 pos < lines.size() ? lines[pos] : "<end>");
      CHECK_THAT(pos + 1 < lines.size() && lines[pos + 1].empty(), "blank line after the stamp");
      pos += 2;
      onPage += 2;
    }
    std::int64_t segmentsHere = 0;
    while (pos < lines.size() && lines[pos] != "\f") {
      layout.segments.push_back(lines[pos]);
      ++pos;
      ++onPage;
      ++segmentsHere;
    }
    CHECK_THAT(segmentsHere > 0, "a page without listing lines");
    CHECK_THAT(onPage <= settings.pageLength, "page longer than the page length",
               std::to_string(onPage) + " > " + std::to_string(settings.pageLength));
  }
  CHECK_THAT(!completed, "listing does not end with a form feed");
  return layout;
}

// Walks the listing lines in the order the model expects them and checks each one.
class SegmentChecker {
 public:
  SegmentChecker(Model& model, const std::vector<std::string>& segments)
      : model_(model), segments_(segments) {
    margin_.assign(static_cast<std::size_t>(std::max(model.settings.leftMargin, 0)), ' ');
  }

  // One source line, numbered `number`, as it reaches the line loop.
  void SourceLine(std::int64_t number, const Text& line) {
    Text text =
        ExpandTabsModel(line, model_.settings.tabWidth, model_.settings.tabStops, model_.utf8);
    bool firstSegment = true;
    std::size_t begin = 0;
    std::size_t end = text.size();
    for (;;) {
      // A form feed becomes a blank that ends this piece; what follows it, without its
      // leading and trailing blanks, is the next piece.
      std::size_t f = text.chars.find('\f', begin);
      if (f == std::string::npos || f >= end) {
        Piece(number, Remaining{&text, begin, end, 0}, firstSegment);
        return;
      }
      text.chars[f] = ' ';
      text.origin[f] = kSynthetic;
      std::size_t next = f + 1;
      while (next < end && text.chars[next] == ' ') ++next;
      std::size_t nextEnd = end;
      while (nextEnd > next && text.chars[nextEnd - 1] == ' ') --nextEnd;
      Piece(number, Remaining{&text, begin, f + 1, 0}, firstSegment);
      if (next == nextEnd) return;
      begin = next;
      end = nextEnd;
    }
  }

  void Finish() const {
    CHECK_THAT(next_ == segments_.size(), "listing lines the model does not expect",
               std::to_string(segments_.size() - next_));
  }

  std::string PrintedNonBlanks() const {
    std::string out;
    for (const std::string& t : texts_) {
      for (char c : t) {
        if (c != ' ') out.push_back(c);
      }
    }
    return out;
  }

 private:
  // The text part of the next listing line, after its margin and prefix have been checked.
  std::string_view TakeSegment(std::int64_t number, bool& firstSegment, std::int64_t& extra) {
    CHECK_THAT(next_ < segments_.size(), "a listing line is missing",
               "line " + std::to_string(number));
    const std::string& line = segments_[next_++];
    std::string prefix = margin_;
    extra = 0;
    if (model_.settings.showNumbers) {
      if (firstSegment) {
        std::string field = Field(number, 5);
        extra = static_cast<std::int64_t>(field.size()) - 5;
        prefix += field + " " + Field(0, 2) + ": ";
      } else {
        prefix += "       +: ";
      }
    }
    firstSegment = false;
    CHECK_THAT(line.compare(0, prefix.size(), prefix) == 0, "margin and number prefix", line);
    const std::int64_t width = model_.utf8 ? Columns(line) : static_cast<std::int64_t>(line.size());
    CHECK_THAT(width <= model_.settings.lineWidth + extra, "listing line wider than the line width",
               line);
    std::string_view text = std::string_view(line).substr(prefix.size());
    texts_.emplace_back(text);
    lineSize_ = width;
    return text;
  }

  void Piece(std::int64_t number, Remaining r, bool& firstSegment) {
    if (model_.utf8) {
      PieceUtf8(number, r, firstSegment);
      return;
    }
    const tav::ListingSettings& s = model_.settings;
    const std::int64_t available = model_.availableWidth;
    for (;;) {
      std::int64_t extra = 0;
      std::string_view printed = TakeSegment(number, firstSegment, extra);
      std::int64_t length = static_cast<std::int64_t>(r.size());
      if (length + s.PrefixWidth() < s.lineWidth) {
        CHECK_THAT(printed.size() == r.size() && r.StartsWith(printed),
                   "a line that fits is printed whole",
                   std::string(printed) + " | " + r.ToString());
        CHECK_THAT(lineSize_ < s.lineWidth + extra, "a whole line reaches the line width");
        return;
      }
      // The indentation run, and the drop of a run that leaves no room.
      std::int64_t runEnd = 1;
      for (;;) {
        runEnd = s.autoIndent ? IndentRunEnd(r) : 1;
        if (available > runEnd) break;
        DropIndentRun(r, runEnd);
      }
      length = static_cast<std::int64_t>(r.size());
      const std::int64_t n = static_cast<std::int64_t>(printed.size());
      CHECK_THAT(n <= available, "a split segment wider than the available width");
      CHECK_THAT(r.StartsWith(printed), "a split segment is not the start of the text",
                 std::string(printed) + " | " + r.ToString());
      if (n == length) return;
      // A cut must be at a blank, after a break-after character, before a break-before
      // character, at the available width, or at the end of the indentation run.
      auto at = [&](std::int64_t k) {
        return k > length ? ' ' : r.At(static_cast<std::size_t>(k - 1));
      };
      bool legal = n == available || n == runEnd || at(n) == ' ' || model_.After(at(n)) ||
                   (n + 1 <= available && model_.Before(at(n + 1)));
      CHECK_THAT(n >= runEnd, "a segment shorter than its indentation run");
      CHECK_THAT(legal, "a split at no break character", std::string(printed));
      r.DropFront(static_cast<std::size_t>(n));
      r.indent += static_cast<std::size_t>(runEnd - 1);
      r.TrimTrailingSpaces();
      if (r.end == r.begin) return;
      firstSegment = false;
    }
  }

  // One past the indentation run at the front of `r` (1-based), kept below the line width.
  std::int64_t IndentRunEnd(const Remaining& r) const {
    std::int64_t runEnd = 1;
    while (runEnd <= static_cast<std::int64_t>(r.size()) &&
           model_.Indent(r.At(static_cast<std::size_t>(runEnd - 1))) &&
           runEnd < model_.settings.lineWidth) {
      ++runEnd;
    }
    return runEnd;
  }

  // A run that leaves no room is dropped: its characters from the source are noted.
  void DropIndentRun(Remaining& r, std::int64_t runEnd) {
    for (std::int64_t k = 0; k < runEnd - 1; ++k) {
      int from = r.Origin(static_cast<std::size_t>(k));
      if (from != kSynthetic && r.At(static_cast<std::size_t>(k)) != ' ') {
        model_.dropped.push_back(from);
      }
    }
    r.DropFront(static_cast<std::size_t>(runEnd - 1));
  }

  // Piece for a UTF-8 file: the same rules by display columns, a cut only between
  // characters and never before a zero-width one.
  void PieceUtf8(std::int64_t number, Remaining r, bool& firstSegment) {
    const tav::ListingSettings& s = model_.settings;
    const std::int64_t available = model_.availableWidth;
    for (;;) {
      std::int64_t extra = 0;
      std::string_view printed = TakeSegment(number, firstSegment, extra);
      std::string text = r.ToString();
      Utf8Layout layout = LayOut(text);
      std::int64_t columns = 0;
      for (int w : layout.widths) columns += w;
      if (columns < available) {
        CHECK_THAT(printed == text, "a UTF-8 line that fits is printed whole",
                   std::string(printed) + " | " + text);
        return;
      }
      std::int64_t runEnd = 1;
      for (;;) {
        runEnd = 1;
        if (s.autoIndent) {
          runEnd = IndentRunEnd(r);
          // The run's last character keeps the marks after it: it stays out of the run.
          if (runEnd > 1 && static_cast<std::size_t>(runEnd - 1) < r.size()) {
            std::string after = r.ToString().substr(static_cast<std::size_t>(runEnd - 1));
            if (tav::CharWidth(tav::DecodeUtf8(after, 0)) == 0) --runEnd;
          }
        }
        if (available > runEnd) break;
        DropIndentRun(r, runEnd);
      }
      text = r.ToString();
      layout = LayOut(text);
      CHECK_THAT(text.compare(0, printed.size(), printed) == 0,
                 "a UTF-8 segment is not the start of the text",
                 std::string(printed) + " | " + text);
      // The cut falls between two characters of the source, and not before a mark.
      auto boundary = std::find(layout.starts.begin(), layout.starts.end(), printed.size());
      CHECK_THAT(boundary != layout.starts.end(), "a UTF-8 segment cuts a character",
                 std::string(printed));
      const std::size_t next = static_cast<std::size_t>(boundary - layout.starts.begin());
      const bool more = next < layout.widths.size();
      CHECK_THAT(!more || layout.widths[next] != 0, "a UTF-8 segment ends before a mark",
                 std::string(printed));
      std::int64_t n = 0;
      for (std::size_t i = 0; i < next; ++i) n += layout.widths[i];
      CHECK_THAT(n <= available, "a UTF-8 segment wider than the available width");
      if (!more) return;
      // The last character that is not a mark, and the one after the cut.
      std::size_t last = next;
      while (last > 0 && layout.widths[last - 1] == 0) --last;
      const char before = last > 0 ? text[layout.starts[last - 1]] : ' ';
      const char after = text[layout.starts[next]];
      const bool legal = n == available || (n == available - 1 && layout.widths[next] == 2) ||
                         n == runEnd || (last > 0 && (before == ' ' || model_.After(before))) ||
                         model_.Before(after);
      CHECK_THAT(n >= runEnd, "a UTF-8 segment shorter than its indentation run");
      CHECK_THAT(legal, "a UTF-8 split at no break character", std::string(printed));
      const std::size_t blanks = std::min(printed.size(), r.indent);
      r.DropFront(blanks + (printed.size() - blanks));
      r.indent += static_cast<std::size_t>(runEnd - 1);
      r.TrimTrailingSpaces();
      if (r.end == r.begin) return;
      firstSegment = false;
    }
  }

  Model& model_;
  const std::vector<std::string>& segments_;
  std::size_t next_ = 0;
  std::string margin_;
  std::vector<std::string> texts_;
  std::int64_t lineSize_ = 0;
};

struct FuzzInput {
  std::string optionLine;
  std::string file;
};

FuzzInput SplitInput(const std::uint8_t* data, std::size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  std::size_t lf = all.find('\n');
  FuzzInput input;
  input.optionLine = std::string(all.substr(0, lf));
  std::string_view body = lf == std::string_view::npos ? std::string_view() : all.substr(lf + 1);
  std::size_t hash = input.optionLine.rfind(" #");
  std::size_t target = 0;
  if (hash != std::string::npos && hash + 2 < input.optionLine.size() &&
      input.optionLine.find_first_not_of("0123456789", hash + 2) == std::string::npos &&
      input.optionLine.size() - hash - 2 <= 6) {
    target =
        std::min<std::size_t>(std::stoul(input.optionLine.substr(hash + 2)), kLongestAmplified);
    input.optionLine.resize(hash);
  }
  input.file.assign(body);
  if (!body.empty()) {
    while (input.file.size() < target) {
      input.file.append(body.substr(0, std::min(body.size(), target - input.file.size())));
    }
  }
  return input;
}

// Checks one listing of `bytes` against the model.
void CheckAgainstModel(const Run& run, const std::string& bytes,
                       const tav::ListingSettings& settings, const tav::FileName& fileName,
                       const tav::FileStamp& stamp, std::size_t chunk) {
  CHECK_THAT(run.unended.empty(), "a listing line without its line end", run.unended);
  // The sample is the first read: the file's first 64 KiB, or less where reads are short
  // (as a pipe's). A first read of only the start of a byte-order mark is followed by
  // more, a read at a time, until the mark is whole, the bytes differ or the file ends.
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  std::size_t sampleSize = std::min<std::size_t>(chunk, 65536);
  while (sampleSize < kMark.size() && sampleSize < bytes.size() &&
         kMark.substr(0, sampleSize) == std::string_view(bytes).substr(0, sampleSize)) {
    sampleSize += chunk;
  }
  const std::string_view sample = std::string_view(bytes).substr(0, sampleSize);
  const bool utf8 = ModelIsUtf8(sample);
  // A UTF-8 file's byte-order mark is not listed.
  std::string_view text = bytes;
  const bool mark = utf8 && sample.starts_with(kMark);
  if (mark) text.remove_prefix(3);
  FileModel file = ReadModel(text, mark);
  const bool completed = file.outcome == FileModel::Outcome::kListed;
  switch (file.outcome) {
    case FileModel::Outcome::kListed:
      CHECK_THAT(!run.failure, "unexpected failure", run.failure ? run.failure->message : "");
      CHECK_THAT(run.closed, "the listing output is not closed");
      break;
    case FileModel::Outcome::kEmpty:
      CHECK_THAT(run.failure && run.failure->message == "Input past end of file", "empty file");
      CHECK_THAT(run.lines.empty(), "output from an empty file");
      return;
    case FileModel::Outcome::kLineTooLong:
      CHECK_THAT(run.failure && run.failure->message == "Illegal function call", "line too long");
      CHECK_THAT(!run.closed, "closed after a failure");
      break;
  }

  const std::string headerText = fileName.shown + "  12-22-1991 09:05:07";
  Layout layout = CheckPages(run.lines, settings, headerText, stamp, completed);

  Model model(settings);
  model.utf8 = utf8;
  SegmentChecker checker(model, layout.segments);
  std::string expected;  // the file's characters that must be printed, in order
  std::int64_t number = 0;
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    Text& text = file.lines[i];
    text.TrimTrailingSpaces();
    const bool last = completed && i + 1 == file.lines.size();
    if (text.size() == 0) {
      if (last) break;
      Text blank;
      blank.Push(' ', kSynthetic);
      checker.SourceLine(++number, blank);
      continue;
    }
    checker.SourceLine(++number, text);
  }
  checker.Finish();

  std::vector<bool> droppedAt(bytes.size() + 1, false);
  for (int at : model.dropped) droppedAt[static_cast<std::size_t>(at)] = true;
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    const Text& text = file.lines[i];  // already without its trailing blanks
    if (completed && i + 1 == file.lines.size() && text.size() == 0) break;
    for (std::size_t k = 0; k < text.size(); ++k) {
      char c = text.chars[k];
      if (c == ' ' || c == '\t' || c == '\f') continue;
      if (droppedAt[static_cast<std::size_t>(text.origin[k])]) continue;
      expected.push_back(c);
    }
  }
  CHECK_THAT(checker.PrintedNonBlanks() == expected, "characters lost or reordered");
  CHECK_THAT(run.lineCount == number, "line count");
}

// The ASCII/UTF-8 equivalence: the same text with a e o s u written as two-byte letters of
// one column each (none of them a delimiter) must list the same but for those letters' bytes:
// the encoding changes how columns are counted, never where the rule cuts.
struct Letter {
  char ascii;
  std::string_view utf8;
};
constexpr Letter kLetters[] = {
    {'a', "\xC3\xA4"}, {'e', "\xC3\xA9"}, {'o', "\xC3\xB6"}, {'s', "\xC3\x9F"}, {'u', "\xC3\xBC"}};

// The file with its letters a e o s u written in UTF-8; none when the file is not plain
// printable ASCII (tabs, CR, LF and form feeds allowed) or holds none of the letters.
std::optional<std::string> WithUtf8Letters(const std::string& file) {
  std::string out;
  bool any = false;
  for (char c : file) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (!(u >= 0x20 && u < 0x7F) && c != '\t' && c != '\r' && c != '\n' && c != '\f') {
      return std::nullopt;
    }
    const Letter* letter = std::find_if(std::begin(kLetters), std::end(kLetters),
                                        [c](const Letter& l) { return l.ascii == c; });
    if (letter != std::end(kLetters)) {
      out.append(letter->utf8);
      any = true;
    } else {
      out.push_back(c);
    }
  }
  if (!any) return std::nullopt;
  return out;
}

// A UTF-8 listing with the letters written back in ASCII.
std::string WithAsciiLetters(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\xC3' && i + 1 < bytes.size()) {
      const Letter* letter =
          std::find_if(std::begin(kLetters), std::end(kLetters),
                       [&](const Letter& l) { return l.utf8[1] == bytes[i + 1]; });
      if (letter != std::end(kLetters)) {
        out.push_back(letter->ascii);
        ++i;
        continue;
      }
    }
    out.push_back(bytes[i]);
  }
  return out;
}

// The same listing through a channel that lends a buffer: byte for byte the same.
void CheckSame(const Run& plain, const Run& lent, std::size_t size) {
  const std::string detail = "lent " + std::to_string(size) + " bytes";
  CHECK_THAT(lent.bytes == plain.bytes, "a lent buffer changes the listing", detail);
  CHECK_THAT(lent.console == plain.console, "a lent buffer changes the console text", detail);
  CHECK_THAT(lent.failure.has_value() == plain.failure.has_value() &&
                 (!lent.failure || lent.failure->message == plain.failure->message),
             "a lent buffer changes the outcome", detail);
  CHECK_THAT(lent.lineCount == plain.lineCount, "a lent buffer changes the line count", detail);
}

}  // namespace

// --pages: the whole listing checked against the model, then the chosen pages' bytes those
// of the whole listing cut at its form feeds, through both channels; the console as in the
// whole listing but for the screen's pauses, one before each page shown and one at the end
// when the last page is.
void CheckChosenPages(const tav::ListingSettings& settings, const tav::FileName& fileName,
                      const std::string& file, std::size_t chunk, const tav::FileStamp& stamp,
                      bool screen, std::size_t lent) {
  tav::ListingSettings every = settings;
  every.pages.clear();
  const Run whole = ListOnce(every, fileName, file, chunk, stamp, screen, 0);
  CheckAgainstModel(whole, file, every, fileName, stamp, chunk);
  std::string_view bytes = whole.bytes;
  if (whole.closed) bytes.remove_suffix(kClosed.size());
  const bool complete = whole.closed && !whole.failure;
  const std::string chosen = tav::testing::ChosenPages(bytes, complete, settings.pages);
  const std::vector<std::string> pages = tav::testing::PagesOf(bytes, complete);
  std::size_t pauses = 0;
  for (std::size_t k = 0; k < pages.size(); ++k) {
    const bool shown = tav::PageChosen(settings.pages, static_cast<std::int64_t>(k + 1));
    // A listing of no page has only its end, which goes with page 1.
    const bool hasPage = pages[k].find("Page ") != std::string::npos;
    if (shown && hasPage) ++pauses;
    if (shown && complete && k + 1 == pages.size()) ++pauses;
  }
  auto withoutPauses = [](std::string text) {
    for (std::size_t at; (at = text.find("<pause>")) != std::string::npos;) text.erase(at, 7);
    return text;
  };
  for (std::size_t lentHere : {std::size_t{0}, lent}) {
    const Run run = ListOnce(settings, fileName, file, chunk, stamp, screen, lentHere);
    CHECK_THAT(run.bytes == chosen + (whole.closed ? std::string(kClosed) : std::string()),
               "the chosen pages differ from the whole listing's", std::to_string(lentHere));
    CHECK_THAT(run.failure.has_value() == whole.failure.has_value(), "a failure only one way");
    CHECK_THAT(run.lineCount == whole.lineCount, "line count with --pages");
    if (settings.outputDevice == tav::OutputDevice::kScreen) {
      CHECK_THAT(withoutPauses(run.console) == withoutPauses(whole.console),
                 "the console with --pages");
      std::size_t seen = 0;
      for (std::size_t at = 0; (at = run.console.find("<pause>", at)) != std::string::npos;
           at += 7) {
        ++seen;
      }
      CHECK_THAT(seen == pauses || whole.failure, "the screen's pauses with --pages",
                 std::to_string(seen) + " != " + std::to_string(pauses));
    } else {
      CHECK_THAT(run.console == whole.console, "the console with --pages");
    }
  }
}

// Short allocation stacks: a run allocates per line, and the full stacks cost most of its time.
extern "C" const char* __asan_default_options() {
  return "malloc_context_size=4";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input = SplitInput(data, size);

  // Varied, deterministic platform details: read sizes, the file's stamp, the console kind,
  // the size of the buffer the second channel lends.
  std::uint32_t mix = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) mix = (mix ^ data[i]) * 16777619u;
  static constexpr std::size_t kChunks[] = {65536, 1, 3, 4093, 65535, 100000};
  const std::size_t chunk = kChunks[mix % 6];
  const tav::FileStamp stamp{(mix >> 3) % 16,  (mix >> 7) % 32,  1980 + (mix >> 12) % 128,
                             (mix >> 19) % 32, (mix >> 24) % 64, (mix >> 26) % 32};
  const bool screen = (mix >> 30) & 1;
  static constexpr std::size_t kLent[] = {65536, 1, 2, 81, 300, 4096, 16384, 131072};
  const std::size_t lent = kLent[(mix >> 27) % 8];

  tav::ListingSettings settings;
  // The option line as words after the file name, as the shell would split it.
  std::vector<std::string> words = {kFileName};
  for (std::size_t at = 0; at < input.optionLine.size();) {
    const std::size_t end = std::min(input.optionLine.find(' ', at), input.optionLine.size());
    if (end > at) words.push_back(input.optionLine.substr(at, end - at));
    at = end + 1;
  }
  const tav::CommandLine commandLine = tav::ReadCommandLine(words);
  // Help, version, an unknown option and more files than this one list nothing here.
  if (commandLine.action != tav::CommandLine::Action::kList || commandLine.files.size() != 1) {
    return 0;
  }
  const tav::FileName& fileName = commandLine.files.front();
  const tav::ParsedOptions options = tav::ParseOptions(commandLine.optionText);
  // Help and the width error list nothing.
  if (options.outcome != tav::ParsedOptions::Outcome::kList) return 0;
  settings = options.settings;
  tav::ApplyUnixOptions(commandLine.unixOptions, settings);
  CHECK_THAT(settings.pageLength >= 10, "page length below 10");
  CHECK_THAT(settings.lineWidth - settings.PrefixWidth() >= 10, "fewer than 10 columns of text");
  CHECK_THAT(settings.leftMargin >= 0, "negative margin");

  if (!settings.pages.empty()) {
    CheckChosenPages(settings, fileName, input.file, chunk, stamp, screen, lent);
    return 0;
  }
  const Run plain = ListOnce(settings, fileName, input.file, chunk, stamp, screen, 0);
  CheckAgainstModel(plain, input.file, settings, fileName, stamp, chunk);
  CheckSame(plain, ListOnce(settings, fileName, input.file, chunk, stamp, screen, lent), lent);

  // The same text in UTF-8 goes through the column-counting paths: checked against the model,
  // and against the ASCII listing. Read in whole blocks, so that the sample holds a two-byte
  // letter wherever the first one is in the first 64 KiB.
  if (const std::optional<std::string> utf8 = WithUtf8Letters(input.file)) {
    const Run wide = ListOnce(settings, fileName, *utf8, 65536, stamp, screen, lent);
    CheckAgainstModel(wide, *utf8, settings, fileName, stamp, 65536);
    if (ModelIsUtf8(std::string_view(*utf8).substr(0, 65536)) &&
        ReadModel(*utf8).outcome == FileModel::Outcome::kListed &&
        ReadModel(input.file).outcome == FileModel::Outcome::kListed) {
      CHECK_THAT(WithAsciiLetters(wide.bytes) == plain.bytes,
                 "the UTF-8 letters list differently from the ASCII ones");
    }
  }
  return 0;
}
