#include "posix/screen/screen_channel.h"

#include "platform/failure.h"
#include "posix/screen/terminal.h"

namespace tav {
namespace {

// Bytes go into the screen model; the terminal is drawn at each wait and at the end.
class ScreenChannel final : public OutputChannel {
 public:
  ScreenChannel(Terminal& terminal, bool classes) : terminal_(terminal), classes_(classes) {}
  void Flush() override { terminal_.Flush(); }
  void Close() override { terminal_.Flush(); }
  bool IsScreen() const override { return true; }
  // A UTF-8 file is shown as characters, any other as bytes in code page 437.
  void SetTextEncoding(TextEncoding encoding) override { utf8_ = encoding == TextEncoding::kUtf8; }
  void WriteUtf8Name(std::string_view name) override { terminal_.PutUtf8(name); }
  bool DrawsHighlight() const override { return classes_; }
  // The text in runs of one class; the head, the blanks and the line end plain.
  void WriteClassedLine(std::string_view head, std::size_t blanks, std::string_view text,
                        const Highlight* classes) override {
    Write(head);
    WriteBlanks(blanks);
    {
      // Whatever comes after the text, the console's too, is plain, even after a throw.
      struct PlainAfter {
        Terminal& terminal;
        ~PlainAfter() { terminal.SetClass(Highlight::kPlain); }
      } plainAfter{terminal_};
      for (std::size_t from = 0; from < text.size();) {
        std::size_t to = from + 1;
        while (to < text.size() && classes[to] == classes[from]) ++to;
        terminal_.SetClass(classes[from]);
        Put(text.substr(from, to - from));
        from = to;
      }
    }
    EndLine();
  }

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
  bool classes_;
  bool utf8_ = false;
};

}  // namespace

std::unique_ptr<OutputChannel> OpenScreenChannel(Terminal& terminal, HighlightMode mode,
                                                 bool noColor) {
  if (!terminal.Available()) throw Failure("Device unavailable", Operation::kOpenScreen);
  const bool colours = mode == HighlightMode::kAlways || !noColor;
  const bool classes = mode != HighlightMode::kNever && terminal.ShowClasses(colours);
  return std::make_unique<ScreenChannel>(terminal, classes);
}

}  // namespace tav
