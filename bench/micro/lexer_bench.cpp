// The lexer timed alone, a line at a time as the engine hands it the lines (tabs expanded,
// no line end): over the corpus files of each language, when the corpus is there, and over
// generated text that mixes what the lexer meets most.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "bench_random.h"
#include "lexer/lexer.h"
#include "text/highlight.h"

namespace tav {
namespace {

// The lines of a set of files, each file's lines with a mark where it begins (the lexer
// starts afresh there).
struct Lines {
  // Add appends to texts and fileStarts together, so one index serves both, as LexAll relies on.
  std::vector<std::string> texts;
  std::vector<bool> fileStarts;
  // Counts the text after tab expansion and without line ends, so the throughput LexAll reports is
  // for what the lexer is given, not for the size of the files.
  std::size_t bytes = 0;
  std::size_t longest = 0;

  // Splits at LF. A last line without one still counts, while a closing LF adds no empty line
  // after it: "a\n\nb" gives a, an empty line and b. An empty file adds nothing, not even a start
  // mark.
  void Add(std::string_view file) {
    bool first = true;
    while (!file.empty()) {
      const std::size_t end = std::min(file.find('\n'), file.size());
      std::string_view line = file.substr(0, end);
      file.remove_prefix(std::min(end + 1, file.size()));
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      std::string expanded;
      for (char c : line) {
        if (c == '\t') {
          // Tab stops lie every 8 columns, counted in the bytes already put out: after 3 bytes a
          // tab adds 5 blanks, after 8 it adds a full 8.
          expanded.append(8 - expanded.size() % 8, ' ');
        } else {
          expanded += c;
        }
      }
      bytes += expanded.size();
      longest = std::max(longest, expanded.size());
      texts.push_back(std::move(expanded));
      fileStarts.push_back(first);
      first = false;
    }
  }
};

Lines CorpusLines(std::string_view folder) {
  Lines lines;
  const std::filesystem::path dir = std::filesystem::path(TAV_CORPUS_DIR) / folder;
  std::error_code error;
  // With an error code the check does not throw, so a missing corpus gives an empty Lines, which
  // LexAll turns into a skipped benchmark.
  if (!std::filesystem::is_directory(dir, error)) return lines;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
  // The directory iterator promises no order; sorting gives the lexer the files in the same
  // sequence on each run.
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    lines.Add(file);
  }
  return lines;
}

constexpr std::size_t kGeneratedSize = 4 * 1024 * 1024;

// C as the corpus writes it: indented statements, calls, literals, comments, directives.
Lines GeneratedC() {
  constexpr std::string_view kStatements[] = {
      "if (len > 0 && buf[len - 1] == '\\n')",
      "return error(\"bad object %s\", oid_to_hex(oid));",
      "for (i = 0; i < count; i++) {",
      "struct tree_desc *t = &tn[i];",
      "unsigned long size = 0x1Fu + 10UL;",
      "} else {",
      "static const char *names[] = { \"one\", \"two\", \"three\" };",
      "double scale = 1.5e-3f * (float)width;",
      "while (p != NULL && *p != '\\0') p = p->next;",
      "memcpy(dst, src, sizeof(struct entry) * nr);",
      "switch (mode) { case 1: break; default: goto out; }",
  };
  // The bare opening mark is drawn like the rest, so a comment can stay open over the following
  // lines until one of them brings a closing mark.
  constexpr std::string_view kComments[] = {
      "/* the entries are sorted by name, so the first match wins */",
      "// never reached: the caller checks the length",
      "/*",
      " * A comment block over several lines, as the files open with,",
      " */",
  };
  constexpr std::string_view kDirectives[] = {
      "#include <stdio.h>",
      "#include \"cache.h\"",
      "#define MAX_DEPTH 64",
      "#ifdef DEBUG",
      "#endif",
  };
  BenchRandom random(4242);
  Lines lines;
  std::string text;
  while (text.size() < kGeneratedSize) {
    const std::uint64_t kind = random.Below(10);
    if (kind == 0) {
      text += random.Pick(kDirectives);
    } else if (kind == 1) {
      text.append(random.Below(3) * 8, ' ');
      text += random.Pick(kComments);
    } else {
      // One to three tabs, which Add later widens to 8, 16 or 24 blanks.
      text.append(1 + random.Below(3), '\t');
      text += random.Pick(kStatements);
      if (random.Below(6) == 0) text += "  /* why */";
    }
    text += '\n';
  }
  // Added as one file, so only the first line carries a start mark and the lexer keeps its state
  // through the whole text.
  lines.Add(text);
  return lines;
}

// Classic BASIC: numbered lines of statements, strings, jumps, comments and data.
Lines GeneratedBasic() {
  constexpr std::string_view kStatements[] = {
      "PRINT \"YOU HAVE\";R;\"RALLODS LEFT.\"",
      "IF X>5 THEN 2200",
      "FOR I=1 TO 8:A(I)=INT(RND(1)*6)+1:NEXT I",
      "REM *** THE PLAYER'S TURN",
      "GOSUB 8790:ON K GOTO 100,200,300",
      "A$=LEFT$(B$,2)+MID$(Q$,J,3)",
      "DATA 1,2,3,\"A\",505,37",
      "INPUT \"YOUR MOVE\";M$:IF M$=\"\" THEN 150",
      "LANDAREA=LANDAREA-SOLD:PRINT TAB(15);\"DONE\"",
      "GOTO 1140",
  };
  // The seed must not be zero: shifts and exclusive ors of a zero state give 0 at every draw.
  BenchRandom random(2424);
  Lines lines;
  std::string text;
  int number = 10;
  while (text.size() < kGeneratedSize) {
    text += std::to_string(number);
    number += 10;
    text += ' ';
    const std::uint64_t parts = 1 + random.Below(3);
    for (std::uint64_t k = 0; k < parts; ++k) {
      if (k > 0) text += ':';
      text += random.Pick(kStatements);
    }
    text += '\n';
  }
  lines.Add(text);
  return lines;
}

void LexAll(benchmark::State& state, const Lines& lines, SourceLanguage language) {
  if (lines.texts.empty()) {
    state.SkipWithError("skipped: the corpus is not at " TAV_CORPUS_DIR);
    return;
  }
  Lexer lexer(language);
  // One buffer, allocated before the timed loop, serves every line; the extra element keeps it
  // from being empty when all the lines are.
  std::vector<Highlight> classes(lines.longest + 1);
  for (auto _ : state) {
    for (std::size_t k = 0; k < lines.texts.size(); ++k) {
      // The very first line has a start mark too, so this also clears what the previous pass over
      // the lines left in the lexer.
      if (lines.fileStarts[k]) lexer.Restart();
      lexer.ClassifyLine(lines.texts[k], classes.data());
      benchmark::DoNotOptimize(classes.data());
    }
    // Together with DoNotOptimize above, this makes the compiler carry out the writes to the
    // buffer, though nothing reads the classes.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * lines.bytes));
}

void BM_LexCorpus(benchmark::State& state, std::string_view folder, SourceLanguage language) {
  // The library may call this function several times while it settles the number of iterations;
  // static locals load the files once, outside the timed loop.
  static const Lines basic = CorpusLines("basic");
  static const Lines c = CorpusLines("c");
  LexAll(state, folder == "c" ? c : basic, language);
}
BENCHMARK_CAPTURE(BM_LexCorpus, basic, "basic", SourceLanguage::kBasic);
BENCHMARK_CAPTURE(BM_LexCorpus, c, "c", SourceLanguage::kC);

void BM_LexGenerated(benchmark::State& state, SourceLanguage language) {
  static const Lines basic = GeneratedBasic();
  static const Lines c = GeneratedC();
  LexAll(state, language == SourceLanguage::kC ? c : basic, language);
}
BENCHMARK_CAPTURE(BM_LexGenerated, basic, SourceLanguage::kBasic)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LexGenerated, c, SourceLanguage::kC)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tav
