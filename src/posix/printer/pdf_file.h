// The PDF a printer file or standard output receives: the listings of one run in one
// document, which keeps every listing that was completed and nothing of one that was not.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices.h"
#include "platform/output_channel.h"
#include "posix/io/fd_writer.h"
#include "posix/printer/pdf_printer.h"
#include "posix/printer/pdf_sheet.h"
#include "posix/printer/pdf_spool.h"

namespace tav {

// A listing's bytes are held in a spool while it is listed and drawn into the document
// when it is complete (the engine's last Flush), so a failure never leaves a half
// listing in it. A regular file named by TAV_LST_PRN receives the document only once it
// is finished: it is drawn into an unnamed temporary file and copied over the file (the
// same file: its links, owner and permissions stay), so a run that completes no listing
// leaves the file as it was. Standard output and devices receive it as it is drawn, from
// the first completed listing on; on a regular file (`>`, `>>`), a document that cannot be
// finished is cut back to where this run's bytes began. A run that stops after some
// listings were completed finishes the document with them (when the PdfFile goes); a file
// the run made for a document that never came is not left behind, not even empty. When the
// finished document does not fit the named file's disk, it is drawn again from the spools
// of all but the last listing, and so on down to none (the file as it was). A document
// with no sheet at all (no page chosen) is not written.
class PdfFile {
 public:
  // Checks the module and its fonts, then opens `path` (not truncated; an empty path:
  // standard output) and the temporary files; the sheets are `chosen`, on the system's
  // paper unless it names one. Throws Failure.
  PdfFile(const std::string& path, const std::vector<FileIdentity>& sources,
          const ChosenSheet& chosen);
  // Finishes the document with the listings completed, if it holds any and is not yet
  // finished; a failure then is kept quiet (the run is ending with its own report).
  ~PdfFile();
  PdfFile(const PdfFile&) = delete;
  PdfFile& operator=(const PdfFile&) = delete;

  // The spool of the listing being made.
  ListingSpool& Spool() { return *spool_; }
  // Draws the spooled listing into the document, titled `title`; `last`: then finishes the
  // document. Throws Failure: the document is then given up.
  void Complete(const std::string& title, const PageShape& shape, bool utf8, bool last);

 private:
  struct KeptListing {
    std::string title;
    PageShape shape;
    bool utf8;
    ListingSpool::Kept pieces;
  };

  std::unique_ptr<PdfDocument> NewDocument();
  // Draws one listing's pieces, handed to `feed` by `replay`, into the document.
  void Draw(const std::string& title, const PageShape& shape, bool utf8,
            const std::function<void(const ListingSpool::Take& feed)>& replay);
  void Finish();
  // Draws the first `count` kept listings into a new document and copies it over the
  // target file; 0, an errno value, or -1 when it has no sheet. Throws Failure.
  int CopyFirst(std::size_t count);
  // The file as it was before the run: nothing of the document stays in it.
  void LeaveAsItWas() noexcept;
  void Close() noexcept;
  // Copies the finished document over the target file; 0 or an errno value.
  int CopyOver() const;
  int WriteOut(const char* data, std::size_t size);

  // A file this run made and left empty (no listing was completed) is taken away again.
  void RemoveIfMadeEmpty() const noexcept;

  int fd_ = -1;
  bool standardOutput_;
  std::string path_;
  bool made_ = false;  // the file did not exist before this run opened it
  dev_t madeDevice_ = 0;
  ino_t madeInode_ = 0;
  bool replace_ = false;  // a regular file named by path: written once finished
  bool regular_ = false;  // the target is a regular file
  int temporary_ = -1;    // replace_: the document until it is finished
  off_t written_ = 0;     // replace_: the document's size so far
  off_t cutBack_ = -1;    // otherwise on a regular file: where this run's bytes begin
  WriteWaits waits_ = WriteWaits::kNever;
  PdfSheet sheet_;
  std::optional<ListingSpool> spool_;  // made once the target is open
  std::unique_ptr<PdfDocument> document_;
  std::size_t completed_ = 0;
  std::vector<KeptListing> kept_;  // replace_: the completed listings, to draw again
  bool finished_ = false;
};

// The channel of one listing into `file`, titled `title`; `last`: the document ends with
// it. `highlight`: the channel draws the classes of the source text. Ctrl-Z is dropped as
// on every printer. Destroyed without its last Flush, it leaves nothing in the document.
std::unique_ptr<OutputChannel> PdfChannelOn(std::shared_ptr<PdfFile> file, std::string title,
                                            bool last, bool highlight);

}  // namespace tav
