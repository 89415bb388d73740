// Real programs written by others, listed on the printer as users list them: every source
// line is numbered once and in order, no listing line is wider than the page, pages hold
// at most their length, and no text is lost. A single-byte file's printer bytes must also
// equal, byte for byte and blanks included, the listing of the plain model of the listing
// rules in support/listing_model.h.
// The corpus lives beside the checkout (../shared/corpus, or TAV_CORPUS); without it these
// tests skip and say so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "listing/text_encoding.h"
#include "support/listing_model.h"
#include "support/run_program.h"
#include "text/utf8_text.h"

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

// The display columns of a listing line of a UTF-8 file, and whether it holds a sequence
// cut short (or any invalid byte).
struct Columns {
  int count = 0;
  bool valid = true;
};
Columns Utf8Columns(std::string_view line) {
  Columns columns;
  for (std::size_t at = 0; at < line.size();) {
    const Utf8Char c = DecodeUtf8(line, at);
    columns.valid = columns.valid && c.Valid();
    columns.count += CharWidth(c);
    at += c.length;
  }
  return columns;
}

struct Options {
  std::vector<std::string> arguments;
  int lineWidth;
  int pageLength;
  int margin;
  bool numbers;
  int tabStops = 0;
};

// One corpus file, listed and checked.
void CheckListing(const fs::path& source) {
  SCOPED_TRACE(source.string());
  bool isC = source.extension() == ".c";
  std::string bytes = ReadFile(source);
  std::size_t sourceLines = std::count(bytes.begin(), bytes.end(), '\n');
  // A UTF-8 file's lines are as wide as their columns, and a valid one lists as valid lines.
  const bool utf8 = IsUtf8Sample(std::string_view(bytes).substr(0, kEncodingSampleSize));
  const bool wholeValid = utf8 && Utf8Columns(bytes).valid;

  std::vector<Options> variants = {{{"/p"}, 78, 55, 10, true},
                                   {{"/p", "/w132", "/b66", "/nol"}, 132, 66, 10, false},
                                   {{"/p", "--tabs=8"}, 78, 55, 10, true, 8}};
  if (isC) {
    for (Options& v : variants) v.arguments.push_back("/lc");
  }
  // Listed from a copy with a known date, by its own short name, so that the model knows
  // the header and the stamp.
  std::string name = source.filename().string();
  // The model counts bytes: a UTF-8 file (by the first 64 KiB) is measured in columns below.
  bool modelled = HaveFakeTime() && !utf8;
  if (!modelled) {
    ::testing::Test::RecordProperty("model", "not compared: UTF-8 text or no fixed clock");
  }
  for (const Options& options : variants) {
    SCOPED_TRACE(options.tabStops != 0          ? "tab stops"
                 : options.arguments.size() > 2 ? "wide"
                                                : "printer defaults");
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
      model.tabStops = options.tabStops;
      std::string shown = name;
      for (char& c : shown) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
      ModelListing listing(model, shown + "  12-22-1991 09:05:07", "12-21-1991, 17:33:00");
      ExpectSameListing(printed, listing.List(bytes));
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
      if (utf8) {
        const Columns columns = Utf8Columns(line);
        EXPECT_LE(columns.count, options.lineWidth) << line;
        if (wholeValid) {
          EXPECT_TRUE(columns.valid) << line;
        }
      } else {
        EXPECT_LE(static_cast<int>(line.size()), options.lineWidth) << line;
      }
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
    // Tab stops indent deeper, so that a run too deep for the page may be dropped, as
    // designed: the model holds those listings to their bytes.
    if (options.tabStops != 0) continue;
    std::string expected = Visible(bytes);
    expected.erase(std::remove(expected.begin(), expected.end(), '\x1a'), expected.end());
    EXPECT_EQ(Visible(text), expected);
  }
}

// The files of one folder of the corpus, looked up when the test runs (so that a corpus
// linked in after the build is used), in name order.
std::vector<fs::path> CorpusFiles(const char* folder) {
  std::vector<fs::path> files;
  const fs::path dir = CorpusDir() / folder;
  if (!fs::is_directory(dir)) return files;
  for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(CorpusTest, ListsEveryLineOfEveryBasicFileWithinThePage) {
  const std::vector<fs::path> files = CorpusFiles("basic");
  if (files.empty()) GTEST_SKIP() << "skipped: no corpus at " << CorpusDir() / "basic";
  for (const fs::path& file : files) CheckListing(file);
}

TEST(CorpusTest, ListsEveryLineOfEveryCFileWithinThePage) {
  const std::vector<fs::path> files = CorpusFiles("c");
  if (files.empty()) GTEST_SKIP() << "skipped: no corpus at " << CorpusDir() / "c";
  for (const fs::path& file : files) CheckListing(file);
}

}  // namespace
}  // namespace tav::testing
