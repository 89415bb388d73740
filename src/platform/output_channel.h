// The listing output: the screen ("SCRN:") or the printer ("PRN").
#pragma once

#include <string_view>

namespace tav {

// Where the listing's bytes go. The engine writes text with explicit lengths (NUL and
// every other byte value are data) and ends lines through EndLine, which writes the
// device's own line end. Every failure throws `Failure`.
class OutputChannel {
 public:
  virtual ~OutputChannel() = default;

  // Appends `text` to the current line.
  virtual void Write(std::string_view text) = 0;
  // Writes the device's line end: CR on the screen, CR LF on the printer.
  virtual void EndLine() = 0;
  // Pushes buffered bytes to the device, so that a device fault shows before the
  // listing is reported complete.
  virtual void Flush() = 0;
  // Finishes the listing (flushes, completes a print job). A channel destroyed without
  // Close, as on a failure stop, keeps what it already delivered and cancels what it can.
  virtual void Close() = 0;
};

}  // namespace tav
