// A printer channel that keeps each byte's class beside it, for a printer that draws the
// classes (a PDF).
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "posix/printer/printer_channel.h"
#include "text/highlight.h"

namespace tav {

// Collects the listing in blocks as every printer channel does, and beside each block the
// class of each byte: a classed line's text its classes, everything else (heads, blanks,
// line ends, the page header, every line written plainly) kPlain. Ctrl-Z is dropped from
// the bytes and their classes together. `highlight`: the channel draws the classes
// (DrawsHighlight); else every line comes plain.
class ClassedPrinterChannel : public PrinterChannel {
 public:
  bool DrawsHighlight() const final { return highlight_; }
  void WriteClassedLine(std::string_view head, std::size_t blanks, std::string_view text,
                        const Highlight* classes) final;

 protected:
  explicit ClassedPrinterChannel(bool highlight);

  // Sends bytes with no Ctrl-Z among them to the printer, `classes` theirs, or null when
  // they are all plain; throws Failure.
  virtual void DeliverClassed(std::string_view bytes, const Highlight* classes) = 0;

 private:
  void Deliver(std::string_view block) final;
  // Copies `bytes` in, delivering each block that fills; `classes` null: plain.
  void Append(std::string_view bytes, const Highlight* classes);
  // The classes of the bytes written plainly since the last classed ones.
  void CatchUp(std::size_t upTo);
  std::size_t Offset(const char* at) const {
    return static_cast<std::size_t>(at - (LentLimit() - kBlockSize));
  }

  bool highlight_;
  std::unique_ptr<Highlight[]> classes_;  // beside the block, once a classed line came
  std::size_t classedTo_ = 0;             // classes_ holds the block's classes up to here
  bool anyClassed_ = false;               // the block holds a classed line's text
};

}  // namespace tav
