// In-memory stand-ins for the platform interfaces, for the engine's and front end's tests.
#pragma once

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"
#include "platform/services.h"
#include "support/class_letter.h"

namespace tav::testing {

// For a channel that records the classes it is given: `classes` holds a letter for each
// byte of `bytes` (ClassLetter); whatever came without classes is plain.
struct ClassRecord {
  std::string* classes = nullptr;  // none: the channel draws no classes

  // Appends a classed text to `bytes` and its letters to the record.
  void Append(std::string& bytes, std::string_view text, const Highlight* of) const {
    PadTo(bytes);
    bytes.append(text);
    for (std::size_t i = 0; i < text.size(); ++i) *classes += ClassLetter(of[i]);
  }
  // The bytes that came without classes are plain.
  void PadTo(const std::string& bytes) const {
    if (classes != nullptr) classes->resize(bytes.size(), ' ');
  }
};

// Collects the listing's bytes; line ends are written as `lineEnd` ("\n" unless told) and
// Ctrl-Z is kept, so that tests see exactly what the engine asked for.
class CollectingChannel final : public OutputChannel {
 public:
  explicit CollectingChannel(std::string& bytes, TextEncoding* encoding = nullptr,
                             bool* noCtrlZ = nullptr, bool isScreen = false,
                             std::string_view lineEnd = "\n", ClassRecord record = {})
      : bytes_(bytes),
        encoding_(encoding),
        noCtrlZ_(noCtrlZ),
        isScreen_(isScreen),
        lineEndText_(lineEnd),
        record_(record) {}
  bool IsScreen() const override { return isScreen_; }
  bool DrawsHighlight() const override { return record_.classes != nullptr; }
  void WriteClassedLine(std::string_view head, std::size_t blanks, std::string_view text,
                        const Highlight* classes) override {
    Write(head);
    WriteBlanks(blanks);
    record_.Append(bytes_, text, classes);
    EndLine();
  }
  void PromiseNoCtrlZ() override {
    if (noCtrlZ_ != nullptr) *noCtrlZ_ = true;
  }
  void Put(std::string_view text) override { bytes_.append(text); }
  void SetTextEncoding(TextEncoding encoding) override {
    if (encoding_ != nullptr) *encoding_ = encoding;
  }
  void PutLineEnd() override { bytes_ += lineEndText_; }
  void Flush() override {}
  void Close() override { bytes_ += "<closed>"; }

 private:
  std::string& bytes_;
  TextEncoding* encoding_;
  bool* noCtrlZ_;
  bool isScreen_;
  std::string lineEndText_;
  ClassRecord record_;
};

// Collects the listing as CollectingChannel does, but lends the engine a buffer of
// `size` bytes as the printer does, so that the engine's buffered paths run; a full buffer
// and the flush move its bytes on.
class LendingChannel final : public OutputChannel {
 public:
  LendingChannel(std::string& bytes, std::size_t size, bool isScreen = false,
                 std::string_view lineEnd = "\n", ClassRecord record = {})
      : bytes_(bytes),
        buffer_(std::make_unique<char[]>(size)),
        size_(size),
        isScreen_(isScreen),
        lineEndText_(lineEnd),
        record_(record) {
    SetBuffer(buffer_.get(), buffer_.get() + size_, lineEndText_);
  }
  bool IsScreen() const override { return isScreen_; }
  bool DrawsHighlight() const override { return record_.classes != nullptr; }
  void WriteClassedLine(std::string_view head, std::size_t blanks, std::string_view text,
                        const Highlight* classes) override {
    Write(head);
    WriteBlanks(blanks);
    Flush();
    record_.Append(bytes_, text, classes);
    EndLine();
  }
  // Like the printer on a failure stop: what was listed still arrives.
  ~LendingChannel() override { Flush(); }
  void Put(std::string_view text) override {
    Flush();
    bytes_.append(text);
  }
  void PutLineEnd() override {
    Flush();
    bytes_ += lineEndText_;
  }
  void Flush() override {
    bytes_.append(buffer_.get(), static_cast<std::size_t>(BufferNext() - buffer_.get()));
    SetBufferNext(buffer_.get());
  }
  void Close() override {
    Flush();
    bytes_ += "<closed>";
  }

 private:
  std::string& bytes_;
  std::unique_ptr<char[]> buffer_;
  std::size_t size_;
  bool isScreen_;
  std::string lineEndText_;
  ClassRecord record_;
};

// Records console text; "\r" line ends become "\n", the pause shows as "<pause>".
class RecordingConsole final : public Console {
 public:
  std::string text;
  bool isScreen = false;
  CursorPosition cursor;
  Keyboard* keyboard = nullptr;  // the pause waits on it when set

  void Write(std::string_view t) override {
    for (char c : t) text += c == '\r' ? '\n' : c;
  }
  void EraseLeft() override { text += "<bs>"; }
  void Bell() override { text += "<bell>"; }
  CursorPosition GetCursor() override { return cursor; }
  void MoveCursorHidden(CursorPosition p) override {
    text += "<at " + std::to_string(p.row) + "," + std::to_string(p.column) + ">";
  }
  void PauseScreen() override {
    text += "<pause>";
    if (keyboard != nullptr && keyboard->WaitKey() == kKeyBreak) throw BreakAtPause{};
  }
  bool IsScreen() const override { return isScreen; }
  void Flush() override {}
  void FlushQuietly() noexcept override {}
};

// Plays back keys; when they run out, a redirected keyboard fails as redirected input does.
class ScriptedKeyboard final : public Keyboard {
 public:
  std::deque<int> keys;
  bool redirected = true;
  int waits = 0;

  void Type(std::string_view text) {
    for (char c : text) {
      if (c == '\r' || c == '\n') {
        keys.push_back(kKeyEnter);
      } else {
        keys.push_back(static_cast<unsigned char>(c));
      }
    }
  }
  int ReadKey() override {
    if (keys.empty()) throw Failure("Input past end of file", Operation::kReadKeyboard);
    int key = keys.front();
    keys.pop_front();
    return key;
  }
  int WaitKey() override {
    ++waits;
    if (keys.empty()) return kKeyOther;
    int key = keys.front();
    keys.pop_front();
    return key;
  }
  void DiscardTyped() override {}
  bool IsRedirected() const override { return redirected; }
};

class FixedClock final : public Clock {
 public:
  LocalTime now{1991, 12, 22, 9, 5, 7};
  LocalTime Now() override { return now; }
};

class MemoryInput final : public InputFile {
 public:
  MemoryInput(std::string bytes, FileStamp stamp, std::size_t chunk)
      : bytes_(std::move(bytes)), stamp_(stamp), chunk_(chunk) {}
  std::size_t Read(char* buffer, std::size_t capacity) override {
    std::size_t n = std::min({capacity, chunk_, bytes_.size() - position_});
    bytes_.copy(buffer, n, position_);
    position_ += n;
    return n;
  }
  FileStamp ReadFileStamp() override { return stamp_; }

 private:
  std::string bytes_;
  FileStamp stamp_;
  std::size_t chunk_;
  std::size_t position_ = 0;
};

// Files by name; one output channel collecting into `listing`.
class MemoryDevices final : public Devices {
 public:
  std::map<std::string, std::string> files;
  FileStamp stamp{12, 21, 1991, 17, 33, 0};
  std::size_t chunk = 1 << 16;  // how much each read returns
  std::size_t lentBuffer = 0;   // when not 0, the channel lends a buffer this large
  std::string lineEnd = "\n";   // what the channel writes for a line end
  std::string listing;
  std::optional<OutputDevice> openedDevice;
  int openedWidth = 0;
  TextEncoding encoding = TextEncoding::kSingleByte;  // as the engine told the channel
  bool noCtrlZPromised = false;                       // PromiseNoCtrlZ was called
  std::vector<DeviceOptions> deviceOptions;           // each SetDeviceOptions, in turn
  std::string deviceRefusal;                          // what SetDeviceOptions returns
  bool drawsHighlight = false;  // the channel draws classes, recorded in `classes`
  std::string classes;          // a letter for each byte of `listing` (ClassLetter)

  std::string SetDeviceOptions(const DeviceOptions& options) override {
    deviceOptions.push_back(options);
    return deviceRefusal;
  }
  std::unique_ptr<InputFile> OpenInput(std::string_view name) override {
    auto it = files.find(std::string(name));
    if (it == files.end()) throw Failure("File not found", Operation::kOpenInput);
    return std::make_unique<MemoryInput>(it->second, stamp, chunk);
  }
  std::unique_ptr<OutputChannel> OpenChannel(OutputDevice device, int width, std::string_view,
                                             const InputFile&) override {
    openedDevice = device;
    openedWidth = width;
    const bool screen = device == OutputDevice::kScreen;
    const ClassRecord record{drawsHighlight ? &classes : nullptr};
    if (lentBuffer != 0) {
      return std::make_unique<LendingChannel>(listing, lentBuffer, screen, lineEnd, record);
    }
    return std::make_unique<CollectingChannel>(listing, &encoding, &noCtrlZPromised, screen,
                                               lineEnd, record);
  }
};

// Everything a run needs, wired together.
struct FakePlatform {
  RecordingConsole console;
  ScriptedKeyboard keyboard;
  FixedClock clock;
  MemoryDevices devices;
  Services services{console, keyboard, clock, devices};
  FakePlatform() { console.keyboard = &keyboard; }
};

}  // namespace tav::testing
