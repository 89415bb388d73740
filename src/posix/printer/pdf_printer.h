// The printer's pages drawn as a PDF: the document the PDF module writes, for a printer
// file (several listings in one) or for one print job.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/failure.h"
#include "platform/output_channel.h"
#include "posix/printer/pdf_sheet.h"
#include "text/highlight.h"

struct TavPdfApi;
struct TavPdfDocument;

namespace tav {

// Whether a printer file's name asks for a PDF: it ends in ".pdf", in any case.
bool IsPdfName(std::string_view path);

// The fixed operation codes of a document's failures: those of the printer file, or of
// the spooler.
struct PdfOperations {
  Operation open;
  Operation write;
  Operation close;
};

// Loads the PDF module and checks that its fonts are there, before anything is written.
// Throws "Device unavailable" when either is missing, "Too many files" when that was for
// want of a file descriptor.
void LoadPdfModule(const PdfOperations& operations);
// Whether the PDF module can be loaded.
bool PdfModuleLoads();

// A file name as a listing's page header shows it, as UTF-8 (for the document's title and
// bookmarks): a name that is UTF-8, or any name in a UTF-8 listing, decoded (an invalid
// byte as U+FFFD); else each byte as its code page 437 glyph. `utf8`: the listing is UTF-8.
std::string TitleAsShown(std::string_view name, bool utf8);

// The paper the system names (libpaper: PAPERSIZE, then the papersize file; A4 when
// neither names one). Throws "Device unavailable" when the PDF module cannot be loaded.
Paper SystemPaper(const PdfOperations& operations);
// The paper libpaper knows by `name` (in any case), or none. Throws "Device unavailable"
// when the PDF module cannot be loaded.
std::optional<Paper> PaperNamed(const std::string& name, const PdfOperations& operations);

// One PDF document, written in blocks to `write` (which returns 0 or an errno value).
// Listings are added one after another, each from a new sheet. A document destroyed before
// Finish is abandoned: nothing more is written, `abandoned` runs (to take back what was
// written where it can), and what was written lacks the document's end.
class PdfDocument {
 public:
  using Writer = std::function<int(const char* data, std::size_t size)>;

  // Throws Failure: "Device unavailable" when the module cannot be loaded, the write's
  // cause when the document's start cannot be written.
  PdfDocument(PdfSheet sheet, Writer write, PdfOperations operations,
              std::function<void()> abandoned = {});
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // Begins a listing titled `title` (as the page header shows it: TitleAsShown).
  void BeginListing(std::string_view title, const PageShape& shape, bool utf8);
  void Feed(std::string_view bytes);
  // Bytes with the class of each beside it.
  void FeedClassed(std::string_view bytes, const Highlight* classes);
  // UTF-8 in a listing of single bytes: a file name as written.
  void FeedUtf8(std::string_view bytes);
  // Ends the listing and writes what is buffered.
  void EndListing();
  // Whether a sheet has been drawn. Until one is, nothing is written: a document with no
  // sheet is given up (Abandon) rather than finished, as its end alone would make a blank
  // sheet.
  bool HasSheets() const;
  // Writes the document's end; the document is complete.
  void Finish();
  // The document goes to standard output: a reader that goes away ends the run as it ends
  // a filter (quietly, by SIGPIPE's status), not with a failure report.
  void EndWithReader() { endsWithReader_ = true; }
  // Gives the document up, as its destructor does: nothing more is written, and
  // `abandoned` runs.
  void Abandon() noexcept;

 private:
  static int Write(void* closure, const unsigned char* data, std::size_t size);
  void Check(int result, Operation operation);
  int WriteOut();

  const TavPdfApi& api_;
  TavPdfDocument* document_ = nullptr;
  Writer write_;
  PdfOperations operations_;
  std::function<void()> abandoned_;
  int writeError_ = 0;
  bool endsWithReader_ = false;
  bool drawn_ = false;  // a sheet was drawn: what is gathered may be written
  std::string buffer_;
};

}  // namespace tav
