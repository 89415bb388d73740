// The document and its sheets: a listing's designed bytes drawn as a line printer prints
// them, one listing page to each sheet or to each part of one (CR, LF and form feed move
// on the grid), each listing from a new sheet with its bookmark, the whole written through
// the program's sink.
#pragma once

#include <cairo.h>

#include <string>
#include <string_view>

#include "posix/pdf/pdf_fonts.h"
#include "posix/pdf/pdf_grid.h"
#include "posix/pdf/pdf_module.h"
#include "posix/pdf/pdf_row.h"
#include "posix/pdf/pdf_shapes.h"

namespace tav::pdf {

// The calls of pdf_module.h's table; each returns kTavPdfOk or why the document failed.
class Document {
 public:
  Document(TavPdfWrite write, void* closure, const TavPdfSheet& sheet)
      : write_(write), closure_(closure), grid_(sheet.width, sheet.height, sheet.pagesPerSheet) {}
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  ~Document();

  bool Open(const char* creator);
  int BeginListing(const char* title, int lineWidth, int widestRow, int rows, bool utf8,
                   const char* date);
  // `classes`, when given, holds each byte's class (a tav::Highlight value).
  int Feed(std::string_view bytes, const unsigned char* classes = nullptr);
  int FeedUtf8(std::string_view bytes);
  int EndListing();
  int Finish();
  int Sheets() const { return sheets_; }
  // From here on nothing more is written (destroying the surface finishes it, and those
  // writes are refused): what was written stays without its end.
  void Discard() { discarding_ = true; }

 private:
  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length);
  bool Status() const;
  int Result() const;
  bool FitType();

  void FeedText(std::string_view text, const unsigned char* classes);
  void PutByte(unsigned char byte, unsigned char type);
  void PutCode(char32_t code, int width, unsigned char type);
  void Place(int shape, int width, unsigned char type);
  void FlushRow();
  void NextRow();
  void OpenPage();
  void EndPage();
  void ShowSheet();

  TavPdfWrite write_;
  void* closure_;
  int sinkError_ = 0;
  bool discarding_ = false;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;

  Grid grid_;
  Fonts fonts_;
  Shapes shapes_{fonts_};
  Row cells_;

  bool utf8_ = false;
  int row_ = 0;
  int column_ = 0;
  bool pageOpen_ = false;  // something drawn on the current page
  bool moved_ = false;     // a line end since the last form feed
  int slot_ = 0;           // the current page's part of the sheet
  int sheets_ = 0;
  std::string cut_;
  std::string cutClasses_;  // the classes of cut_, when it came with them
  std::string pendingTitle_;
  std::string titles_;
  bool dated_ = false;  // the creation date is the first listing's
};

}  // namespace tav::pdf
