// The hot path's parts timed over generated text in memory: the reader alone, the split
// alone, and the whole engine into a channel that drops what it is given.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench_random.h"
#include "listing/line_fitting.h"
#include "listing/line_processing.h"
#include "listing/listing_context.h"
#include "listing/listing_run.h"
#include "listing/listing_settings.h"
#include "listing/source_reader.h"

namespace tav {
namespace {

constexpr std::size_t kInputSize = 4 * 1024 * 1024;

// The benchmark inputs' kind of text (bench/generate_input.py, shorter): one line in ten
// longer than 80 columns, indentation by blanks and tabs, now and then a form feed.
constexpr std::string_view kWords[] = {"if",     "for",   "while", "return", "static",
                                       "int",    "char",  "const", "struct", "else",
                                       "sizeof", "PRINT", "GOSUB", "NEXT"};
constexpr std::string_view kTerms[] = {
    "buffer[i]",     "count", "p->next",      "*dst++",           "(size_t)n",   "strlen(name)",
    "\"%s: %d\\n\"", "X$",    "MID$(S$,I,1)", "\"HELLO, WORLD\"", "flags & MASK"};
constexpr std::string_view kOps[] = {" = ", " + ", ", ", "; ", " == ", " && ", "->", ":", "^"};

// Both line ends start from the same seed, so the two texts hold the same lines in the same order.
// The CR LF text reaches the size limit with fewer of them, as each costs a byte more.
std::string GeneratedText(std::string_view lineEnd) {
  BenchRandom random(67890);
  std::string text;
  int depth = 1;
  while (text.size() < kInputSize) {
    // The depth moves by -1, 0 or 1 and stays within 0 to 5. The cast comes before the subtraction
    // because an unsigned 0 minus 1 would wrap.
    depth = std::max(0, std::min(5, depth + static_cast<int>(random.Below(3)) - 1));
    // One line in ten is 81 to 200 characters long, the others 4 to 63.
    const std::size_t length =
        random.Below(10) == 0 ? 81 + random.Below(120) : 4 + random.Below(60);
    std::string line;
    // A draw of 0 indents by one tab per level, 1 by two blanks and 2 by four: at depth 3 that is
    // 3 tabs, 6 blanks or 12 blanks.
    const std::uint64_t indent = random.Below(3);
    line.append(static_cast<std::size_t>(depth) * (indent == 0 ? 1 : indent * 2),
                indent == 0 ? '\t' : ' ');
    while (line.size() < length) {
      const std::uint64_t r = random.Below(3);
      line += r == 0 ? random.Pick(kWords) : random.Pick(kTerms);
      line += r == 0 ? std::string_view(" ") : random.Pick(kOps);
    }
    // The loop may overshoot, so the line is cut to its exact length, even inside a word.
    // Indentation longer than the line is cut as well: 20 blanks with a length of 4 leave 4
    // blanks.
    line.resize(length);
    if (random.Below(4000) == 0) line.insert(random.Below(line.size()), 1, '\f');
    text += line;
    text += lineEnd;
  }
  return text;
}

const std::string& Input(std::int64_t kind) {
  // Both texts are built at the first call, whichever is asked for, and live until the program
  // ends, so the views that MemoryFile and OneFile keep on them stay valid.
  static const std::string lf = GeneratedText("\n");
  static const std::string crlf = GeneratedText("\r\n");
  return kind == 0 ? lf : crlf;
}

// Holds only a view and a position: the bytes must outlive it, and reading them again takes a new
// object.
class MemoryFile final : public InputFile {
 public:
  explicit MemoryFile(std::string_view bytes) : bytes_(bytes) {}
  std::size_t Read(char* buffer, std::size_t capacity) override {
    // With 10 bytes left and room for 64, a read gives 10 and the next gives 0, which marks the
    // end.
    const std::size_t n = std::min(capacity, bytes_.size() - position_);
    bytes_.copy(buffer, n, position_);
    position_ += n;
    return n;
  }
  FileStamp ReadFileStamp() override { return {}; }

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
};

// Lends a block as the printer channel does, and drops it whenever it is full.
class DroppingChannel final : public OutputChannel {
 public:
  DroppingChannel() { Restart(); }
  void Flush() override { Restart(); }
  void Close() override {}
  bool IsScreen() const override { return false; }
  std::size_t written = 0;

 private:
  void Restart() {
    written += static_cast<std::size_t>(BufferNext() - block_.get());
    SetBuffer(block_.get(), block_.get() + kBlock, "\r\n");
  }
  void Put(std::string_view text) override {
    // The block starts over before the text is counted; the text itself is copied nowhere.
    Restart();
    written += text.size();
  }
  // Two bytes, the length of the CR LF that Restart passes to SetBuffer.
  void PutLineEnd() override { written += 2; }

  static constexpr std::size_t kBlock = 64 * 1024;
  std::unique_ptr<char[]> block_ = std::make_unique<char[]>(kBlock);
};

class NullConsole final : public Console {
 public:
  void Write(std::string_view) override {}
  void EraseLeft() override {}
  void Bell() override {}
  CursorPosition GetCursor() override { return {}; }
  void MoveCursorHidden(CursorPosition) override {}
  void PauseScreen() override {}
  bool IsScreen() const override { return false; }
  void Flush() override {}
  void FlushQuietly() noexcept override {}
};

class FixedClock final : public Clock {
 public:
  LocalTime Now() override { return {1991, 12, 22, 9, 5, 7}; }
};

// Ignores the names and settings it is given. Each input opened starts at the first byte, so one
// object can serve any number of listings.
class OneFile final : public Devices {
 public:
  explicit OneFile(std::string_view bytes) : bytes_(bytes) {}
  std::unique_ptr<InputFile> OpenInput(std::string_view) override {
    return std::make_unique<MemoryFile>(bytes_);
  }
  std::unique_ptr<OutputChannel> OpenChannel(OutputDevice, int, std::string_view,
                                             const InputFile&) override {
    // Each channel allocates and zeroes its own block, a cost that falls within the time of a
    // listing that opens one.
    return std::make_unique<DroppingChannel>();
  }

 private:
  std::string_view bytes_;
};

ListingSettings PrinterSettings(bool cLanguage) {
  ListingSettings settings;
  settings.outputDevice = OutputDevice::kPrinter;
  settings.pageLength = 55;
  settings.lineWidth = 80;
  settings.leftMargin = 10;
  if (cLanguage) SelectCLanguage(settings);
  return settings;
}

// Every line of the input through the reader; range(0): 0 LF, 1 CR LF.
void BM_ReadLines(benchmark::State& state) {
  const std::string& input = Input(state.range(0));
  for (auto _ : state) {
    // The reader uses up its file, so each iteration needs a new pair.
    MemoryFile file(input);
    SourceReader reader(file);
    std::size_t bytes = 0;
    while (reader.ReadLine()) {
      bytes += reader.Line().size();
      // Checked after the line is counted, so that the last line is not lost.
      if (reader.AtEnd()) break;
    }
    benchmark::DoNotOptimize(bytes);
  }
  // The rate is based on the whole input, line ends included, not on the bytes summed above.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_ReadLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same through the lean loop's reader (TakeUsualLines), each line taken as it is.
void BM_TakeUsualLines(benchmark::State& state) {
  const std::string& input = Input(state.range(0));
  for (auto _ : state) {
    MemoryFile file(input);
    SourceReader reader(file);
    std::size_t bytes = 0;
    while (reader.ReadLine()) {
      bytes += reader.Line().size();
      if (reader.AtEnd()) break;
      // ReadLine has taken one line; this hands further ones to the callback, and whatever it
      // leaves is for the next ReadLine.
      reader.TakeUsualLines([&](const char*, std::size_t size, std::size_t, std::uint64_t) {
        bytes += size;
        return true;
      });
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_TakeUsualLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The lines longer than a listing line, fitted and split into listing lines.
void BM_SplitLongLines(benchmark::State& state) {
  std::vector<std::string> lines;
  std::size_t bytes = 0;
  {
    const std::string& input = Input(0);
    for (std::size_t at = 0; at < input.size();) {
      // Each generated line, the last too, ends with LF, so the search always finds one.
      const std::size_t end = input.find('\n', at);
      std::string line = input.substr(at, end - at);
      if (line.size() > 70 && line.find_first_of("\t\f") == std::string::npos) {
        // Counted before the padding goes on, so the reported rate covers the text alone.
        bytes += line.size();
        line.append(kTextRoom, ' ');
        lines.push_back(std::move(line));
      }
      at = end + 1;
    }
  }
  const ListingSettings settings = PrinterSettings(state.range(0) != 0);
  ListingState listingState;
  DroppingChannel output;
  NullConsole console;
  ListingContext context(settings, listingState, output, console);
  LineText& text = listingState.line.currentText;
  std::int64_t segments = 0;
  for (auto _ : state) {
    for (const std::string& line : lines) {
      const std::string_view view(line.data(), line.size() - kTextRoom);
      // The view leaves out the padding, while the second argument points to the end of it: the
      // kTextRoom bytes between them belong to this line's own string.
      text.Refer(view, line.data() + line.size());
      // Twenty characters: ten for the left margin in PrinterSettings and ten for the number
      // field, leaving 60 of the 80 columns.
      constexpr std::string_view kHead = "          12345 00: ";
      WriteSegments(
          Plain(text), kHead, kHead, context.availableWidth, [] {},
          [&](std::string_view head, std::size_t blanks, std::string_view t) {
            output.WriteLine(head, blanks, t);
            ++segments;
          },
          [&](const SplitText& t) { return CutText(context, t); });
    }
  }
  benchmark::DoNotOptimize(output.written);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  // A rate turned upside down gives the time per listing line written: 2,000,000 segments in 0.1 s
  // show as 50 ns.
  state.counters["segment"] = benchmark::Counter(
      static_cast<double>(segments), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SplitLongLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole engine: read, expand, paginate, number, split, write. range(0): 0 LF, 1 CR LF;
// range(1): 1 for the C break sets.
void BM_Listing(benchmark::State& state) {
  const std::string& input = Input(state.range(0));
  const ListingSettings settings = PrinterSettings(state.range(1) != 0);
  NullConsole console;
  FixedClock clock;
  OneFile devices(input);
  ListingServices services{console, clock, devices};
  for (auto _ : state) {
    // A new state for each listing, so that nothing carries over from the one before; the services
    // keep no progress of their own and are shared.
    ListingState listingState;
    RunListing("BENCH.BAS", "BENCH.BAS", settings, listingState, services);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
// The C break sets run with LF only; the CR LF input is timed with the default sets.
BENCHMARK(BM_Listing)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tav

// Defines main, so it stands outside the namespaces and only one file of the program may have it.
BENCHMARK_MAIN();
