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

 private:
  // No buffer of its own: the screen model is one, shared with the console.
  void Put(std::string_view text) override { terminal_.Put(text); }
  // The screen's line end is a carriage return: column 1 of the next row.
  void PutLineEnd() override { terminal_.Put("\r"); }

  Terminal& terminal_;
};

}  // namespace

std::unique_ptr<OutputChannel> OpenScreenChannel(Terminal& terminal) {
  if (!terminal.Available()) throw Failure("Device unavailable", Operation::kOpenScreen);
  return std::make_unique<ScreenChannel>(terminal);
}

}  // namespace tav
