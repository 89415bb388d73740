#include "posix/pdf/pdf_document.h"

#include <cairo-pdf.h>

#include <utility>

#include "text/utf8_text.h"

namespace tav::pdf {

Document::~Document() {
  if (cr_ != nullptr) cairo_destroy(cr_);
  if (surface_ != nullptr) cairo_surface_destroy(surface_);
  shapes_.Clear();
  fonts_.Drop();
}

bool Document::Open(const char* creator) {
  surface_ =
      cairo_pdf_surface_create_for_stream(&Document::Write, this, grid_.width(), grid_.height());
  cr_ = cairo_create(surface_);
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) return false;
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, creator);
  cairo_set_source_rgb(cr_, 0, 0, 0);
  fonts_.Open();
  return Status();
}

int Document::BeginListing(const char* title, int columns, int rows, bool utf8, const char* date) {
  if (columns < 1 || rows < 1) return kTavPdfFailed;
  if (grid_.Fit(columns, rows) && !FitType()) return kTavPdfFailed;
  utf8_ = utf8;
  row_ = 0;
  column_ = 0;
  sheetOpen_ = false;
  moved_ = false;
  cut_.clear();
  pendingTitle_ = title;
  if (titles_.empty()) {
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATE_DATE, date);
  } else {
    titles_ += ", ";
  }
  titles_ += title;
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, titles_.c_str());
  return Result();
}

int Document::Feed(std::string_view bytes) {
  if (cut_.empty()) {
    FeedText(bytes);
  } else {
    // A character cut by the end of the last block: a copy, once in a block at most.
    std::string joined = std::move(cut_);
    cut_.clear();
    joined.append(bytes);
    FeedText(joined);
  }
  return Result();
}

int Document::FeedUtf8(std::string_view bytes) {
  const bool utf8 = utf8_;
  utf8_ = true;
  Feed(bytes);
  // A character cut by its end is no part of the text that follows.
  if (!cut_.empty()) {
    cut_.clear();
    PutCode(kReplacement, 1);
  }
  utf8_ = utf8;
  return Result();
}

int Document::EndListing() {
  // A character cut by the end of the listing: an invalid byte each.
  for (std::size_t i = 0; i < cut_.size(); ++i) PutCode(kReplacement, 1);
  cut_.clear();
  FlushRow();
  if (sheetOpen_) ShowSheet();
  return Result();
}

int Document::Finish() {
  cairo_destroy(cr_);
  cr_ = nullptr;
  cairo_surface_finish(surface_);
  const bool ok = cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
  if (sinkError_ != 0) return kTavPdfSinkFailed;
  return ok ? kTavPdfOk : kTavPdfFailed;
}

cairo_status_t Document::Write(void* closure, const unsigned char* data, unsigned int length) {
  auto* self = static_cast<Document*>(closure);
  if (self->discarding_ || self->sinkError_ != 0) return CAIRO_STATUS_WRITE_ERROR;
  if (int error = self->write_(self->closure_, data, length)) {
    self->sinkError_ = error;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

bool Document::Status() const {
  return sinkError_ == 0 && cairo_status(cr_) == CAIRO_STATUS_SUCCESS &&
         cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
}

int Document::Result() const {
  if (sinkError_ != 0) return kTavPdfSinkFailed;
  return Status() ? kTavPdfOk : kTavPdfFailed;
}

// The type that fills the grid's cell, and the shapes drawn in it.
bool Document::FitType() {
  shapes_.Clear();
  if (!fonts_.Fit(grid_.cell(), grid_.rowHeight())) return false;
  shapes_.Begin(grid_.cell());
  return true;
}

// Feeds `text`; a UTF-8 character cut by its end is kept for the next block.
void Document::FeedText(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte == '\r') {
      FlushRow();
      column_ = 0;
    } else if (byte == '\n') {
      FlushRow();
      NextRow();
    } else if (byte == '\f') {
      FlushRow();
      if (sheetOpen_ || moved_) ShowSheet();
      row_ = 0;
      column_ = 0;
      moved_ = false;
    } else if (byte < 0x80 || !utf8_) {
      PutByte(byte);
    } else {
      if (IsCutUtf8Sequence(text.substr(at))) {
        cut_.assign(text.substr(at));
        return;
      }
      const Utf8Char c = DecodeUtf8(text, at);
      if (!c.Valid() || !CodePointPrintable(c.codePoint)) {
        PutCode(kReplacement, 1);
      } else {
        PutCode(c.codePoint, CodePointWidth(c.codePoint));
      }
      at += c.length;
      continue;
    }
    ++at;
  }
}

// A byte of a single-byte text, or below 128 of a UTF-8 one: its code page 437 glyph,
// as the screen shows it.
void Document::PutByte(unsigned char byte) {
  const int shape = shapes_.OfByte(byte);
  if (byte != ' ' && byte != 0) Place(shape, 1);
  ++column_;
}

void Document::PutCode(char32_t code, int width) {
  if (width == 0) {
    cells_.AddMark(code, column_, shapes_);
    return;
  }
  Place(shapes_.OfCode(code, width), width);
  column_ += width;
}

void Document::Place(int shape, int width) {
  // Past the printable area's right edge nothing is drawn: a line printer loses it too.
  if (!grid_.Holds(column_, width)) return;
  if (!sheetOpen_) OpenSheet();
  cells_.Place(column_, shape, width);
}

void Document::NextRow() {
  ++row_;
  moved_ = true;
  // A page longer than the grid goes on on the next sheet, as on a printer's form.
  if (row_ >= grid_.rows()) {
    if (sheetOpen_) ShowSheet();
    row_ = 0;
    moved_ = false;
  }
}

void Document::OpenSheet() {
  sheetOpen_ = true;
  if (!pendingTitle_.empty()) {
    // The listing's bookmark, on its first sheet.
    const std::string link = "page=" + std::to_string(sheets_ + 1);
    cairo_pdf_surface_add_outline(surface_, CAIRO_PDF_OUTLINE_ROOT, pendingTitle_.c_str(),
                                  link.c_str(), CAIRO_PDF_OUTLINE_FLAG_OPEN);
    pendingTitle_.clear();
  }
}

void Document::ShowSheet() {
  cairo_show_page(cr_);
  ++sheets_;
  sheetOpen_ = false;
}

}  // namespace tav::pdf
