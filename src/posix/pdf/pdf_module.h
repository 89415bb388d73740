// The interface of the PDF module (tav_lst_pdf.so): the listing's pages drawn as sheets of
// a PDF with cairo and pango. The program opens the module with dlopen only when a PDF is
// made, so that the font and PDF libraries cost a screen listing or a raw print nothing.
// Plain C types only: the program and the module are built apart from each other's
// libraries and meet at this table.
#pragma once

#include <cstddef>

extern "C" {

// Where a document's bytes go. Returns 0, or an errno value: the document then fails and
// the sink is never called again.
using TavPdfWrite = int (*)(void* closure, const unsigned char* data, std::size_t size);

struct TavPdfDocument;

// The results of the calls that draw: kTavPdfOk, or why the document failed.
enum : int {
  kTavPdfOk = 0,
  kTavPdfSinkFailed = 1,  // the sink refused a write: its errno is the cause
  kTavPdfFailed = 2,      // cairo or the fonts failed (memory, no font at all)
};

// A document's sheets: their size in points as the reader holds them (a landscape sheet
// wider than high), and the listing pages each shows: 1; 2 side by side; or 4, two by two,
// in reading order. Several pages to a sheet each get a thin frame.
struct TavPdfSheet {
  double width;
  double height;
  int pagesPerSheet;
};

struct TavPdfApi {
  int version;  // kTavPdfApiVersion
  // The system's paper size in points (libpaper: PAPERSIZE, then the papersize file; A4
  // when neither names a known size).
  void (*systemPaper)(double* width, double* height);
  // The size in points (portrait) of the paper `name` names, in any case: 1, or 0 when
  // libpaper knows no paper of that name.
  int (*paperSize)(const char* name, double* width, double* height);
  // A new document on `sheet`, written to `write`, made by `creator`. Null when it cannot
  // be made.
  TavPdfDocument* (*open)(TavPdfWrite write, void* closure, const TavPdfSheet* sheet,
                          const char* creator);
  // Starts one listing from a new sheet, bookmarked `title` (the document's title: the
  // listings' titles), its pages on a grid of `lineWidth` columns by `rows`; a row wider
  // than that grid holds (a page header's, up to `widestRow` columns) is drawn in smaller
  // type of its own, so that `widestRow` columns fit. `utf8`: its text is UTF-8, else code
  // page 437. The first listing's `date` ("YYYY-MM-DDThh:mm:ss", local time) is the
  // document's creation date.
  int (*beginListing)(TavPdfDocument*, const char* title, int lineWidth, int widestRow, int rows,
                      int utf8, const char* date);
  // The listing's bytes as a line printer takes them: CR LF starts the next row, a form
  // feed the next sheet.
  int (*feed)(TavPdfDocument*, const char* bytes, std::size_t size);
  // Bytes of UTF-8 in a listing of code page 437 (a file name as written).
  int (*feedUtf8)(TavPdfDocument*, const char* bytes, std::size_t size);
  // As feed, with the class of each byte beside it (a tav::Highlight value: 0 plain, 1
  // keyword, 2 comment, 3 string, 4 line number), drawn in its face.
  int (*feedClassed)(TavPdfDocument*, const char* bytes, const unsigned char* classes,
                     std::size_t size);
  // Ends the listing: its last sheet, unless nothing came after its last form feed.
  int (*endListing)(TavPdfDocument*);
  // Writes the rest of the document (fonts, bookmarks, the cross-reference table) and
  // frees it.
  int (*finish)(TavPdfDocument*);
  // Frees an unfinished document without writing anything more: what was written lacks
  // its end, so no reader takes it for whole.
  void (*discard)(TavPdfDocument*);
  // kTavPdfOk when the fonts the sheets are drawn in are there (fontconfig finds a
  // monospaced font with glyphs), checked before anything is written.
  int (*checkFonts)(void);
  // The sheets drawn so far (a document with none is not worth writing: its end alone would
  // make one blank sheet).
  int (*sheets)(TavPdfDocument*);
};

inline constexpr int kTavPdfApiVersion = 5;
inline constexpr char kTavPdfEntryPoint[] = "tav_lst_pdf_api";

// The module's one exported symbol.
const TavPdfApi* tav_lst_pdf_api(void);
}
