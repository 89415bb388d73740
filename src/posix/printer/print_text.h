// The text of a text print job: what a printer whose spooler types and lays out the text
// itself (a driverless, PostScript, PCL or PDF queue) receives.
#pragma once

#include <string>
#include <string_view>

#include "platform/output_channel.h"

namespace tav {

// Turns the listing's blocks into the job's text, UTF-8 as the spooler's text filter reads
// it: a single-byte file's bytes of 128 and more become their code page 437 characters (a
// UTF-8 file's bytes pass as they are), the control bytes but CR, LF and form feed the
// screen's glyphs for them (a face for 1), every other byte as it is; and the line end
// after the listing's last form feed is left out, since the filter would print an empty
// sheet for it.
class PrintText {
 public:
  void SetEncoding(TextEncoding encoding) { encoding_ = encoding; }

  // Appends the text of `block` to `out` (cleared first). A CR LF at the block's end is
  // held back until more follows: it may be the last one.
  void Convert(std::string_view block, std::string& out);
  // Appends what was held back to `out` (cleared first), unless it is the line end after a
  // final form feed.
  void Finish(std::string& out);

 private:
  TextEncoding encoding_ = TextEncoding::kSingleByte;
  bool lineEndHeld_ = false;
  char lastByte_ = 0;  // the last byte before the held line end
};

}  // namespace tav
