#include "posix/screen/screen_channel.h"

#include "platform/failure.h"
#include "posix/screen/terminal.h"

namespace tav {
namespace {

// Bytes go into the screen model; the terminal is drawn at each wait and at the end.
class ScreenChannel final : public OutputChannel {
 public:
  explicit ScreenChannel(Terminal& terminal) : terminal_(terminal) {}
  void Flush() override { terminal_.Flush(); }
  void Close() override { terminal_.Flush(); }
  bool IsScreen() const override { return true; }
  // A UTF-8 file is shown as characters, any other as bytes in code page 437.
  void SetTextEncoding(TextEncoding encoding) override { utf8_ = encoding == TextEncoding::kUtf8; }
  void WriteUtf8Name(std::string_view name) override { terminal_.PutUtf8(name); }

 private:
  // No buffer of its own: the screen model is one, shared with the console.
  void Put(std::string_view text) override {
    if (utf8_) {
      terminal_.PutUtf8(text);
    } else {
      terminal_.Put(text);
    }
  }
  // The screen's line end is a carriage return: column 1 of the next row.
  void PutLineEnd() override { terminal_.Put("\r"); }

  Terminal& terminal_;
  bool utf8_ = false;
};

}  // namespace

std::unique_ptr<OutputChannel> OpenScreenChannel(Terminal& terminal) {
  if (!terminal.Available()) throw Failure("Device unavailable", Operation::kOpenScreen);
  return std::make_unique<ScreenChannel>(terminal);
}

}  // namespace tav
