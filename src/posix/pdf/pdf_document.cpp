#include "posix/pdf/pdf_document.h"

#include <cairo-pdf.h>

#include <utility>

#include "text/highlight.h"
#include "text/utf8_text.h"

namespace tav::pdf {
namespace {

// The face of a class: keywords Bold, comments Oblique, strings Bold Oblique; line numbers
// are underlined in the regular face.
Face FaceOf(unsigned char type) {
  switch (static_cast<Highlight>(type)) {
    case Highlight::kKeyword:
      return kBold;
    case Highlight::kComment:
      return kOblique;
    case Highlight::kString:
      return kBoldOblique;
    default:
      return kRegular;
  }
}

bool Underlined(unsigned char type) {
  return static_cast<Highlight>(type) == Highlight::kLineNumber;
}

}  // namespace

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

int Document::BeginListing(const char* title, int lineWidth, int widestRow, int rows, bool utf8,
                           const char* date) {
  if (lineWidth < 1 || rows < 1) return kTavPdfFailed;
  if (grid_.Fit(lineWidth, widestRow, rows) && !FitType()) return kTavPdfFailed;
  utf8_ = utf8;
  row_ = 0;
  column_ = 0;
  pageOpen_ = false;
  moved_ = false;
  slot_ = 0;
  grid_.UseSlot(0);
  cut_.clear();
  pendingTitle_ = title;
  if (!dated_) cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATE_DATE, date);
  dated_ = true;
  return Result();
}

int Document::Feed(std::string_view bytes, const unsigned char* classes) {
  if (cut_.empty()) {
    FeedText(bytes, classes);
  } else {
    // A character cut by the end of the last block: a copy, once in a block at most.
    std::string joined = std::move(cut_);
    std::string joinedClasses = std::move(cutClasses_);
    cut_.clear();
    cutClasses_.clear();
    joined.append(bytes);
    if (classes != nullptr) {
      joinedClasses.resize(joined.size() - bytes.size());
      joinedClasses.append(reinterpret_cast<const char*>(classes), bytes.size());
    }
    FeedText(joined, classes != nullptr
                         ? reinterpret_cast<const unsigned char*>(joinedClasses.data())
                         : nullptr);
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
    cutClasses_.clear();
    PutCode(kReplacement, 1, 0);
  }
  utf8_ = utf8;
  return Result();
}

int Document::EndListing() {
  // A character cut by the end of the listing: an invalid byte each.
  for (std::size_t i = 0; i < cut_.size(); ++i) {
    PutCode(kReplacement, 1, i < cutClasses_.size() ? cutClasses_[i] : 0);
  }
  cut_.clear();
  cutClasses_.clear();
  FlushRow();
  if (pageOpen_) EndPage();
  // The next listing begins on a sheet of its own.
  if (slot_ > 0) ShowSheet();
  return Result();
}

int Document::Finish() {
  cells_.Flush(cr_, fonts_);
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
  cells_.Flush(cr_, fonts_);
  shapes_.Clear();
  if (!fonts_.Fit(grid_.cell(), grid_.rowHeight())) return false;
  shapes_.Begin(grid_.cell());
  return true;
}

// Feeds `text`, each byte of the class `classes` gives (plain without them); a UTF-8
// character cut by its end is kept for the next block.
void Document::FeedText(std::string_view text, const unsigned char* classes) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const unsigned char type = classes != nullptr ? classes[at] : 0;
    if (byte == '\r') {
      FlushRow();
      column_ = 0;
    } else if (byte == '\n') {
      FlushRow();
      NextRow();
    } else if (byte == '\f') {
      FlushRow();
      if (pageOpen_ || moved_) EndPage();
      row_ = 0;
      column_ = 0;
      moved_ = false;
    } else if (byte < 0x80 || !utf8_) {
      PutByte(byte, type);
    } else {
      if (IsCutUtf8Sequence(text.substr(at))) {
        cut_.assign(text.substr(at));
        if (classes != nullptr)
          cutClasses_.assign(reinterpret_cast<const char*>(classes + at), cut_.size());
        return;
      }
      const Utf8Char c = DecodeUtf8(text, at);
      if (!c.Valid() || !CodePointPrintable(c.codePoint)) {
        PutCode(kReplacement, 1, type);
      } else {
        PutCode(c.codePoint, CodePointWidth(c.codePoint), type);
      }
      at += c.length;
      continue;
    }
    ++at;
  }
}

// A byte of a single-byte text, or below 128 of a UTF-8 one: its code page 437 glyph,
// as the screen shows it.
void Document::PutByte(unsigned char byte, unsigned char type) {
  if (byte != ' ' && byte != 0) Place(shapes_.OfByte(byte, FaceOf(type)), 1, type);
  ++column_;
}

void Document::PutCode(char32_t code, int width, unsigned char type) {
  if (width == 0) {
    // A mark after a blank is drawn on that blank, as the screen shows it.
    if (!cells_.AddMark(code, column_, shapes_) && column_ > 0 && grid_.Holds(column_ - 1, 1)) {
      std::string text = " ";
      AppendUtf8(code, text);
      --column_;
      Place(shapes_.OfCluster(text, 1, FaceOf(type)), 1, type);
      ++column_;
    }
    return;
  }
  Place(shapes_.OfCode(code, width, FaceOf(type)), width, type);
  column_ += width;
}

void Document::Place(int shape, int width, unsigned char type) {
  // Past the printable area's right edge nothing is drawn: a line printer loses it too.
  if (!grid_.Holds(column_, width)) return;
  if (!pageOpen_) OpenPage();
  cells_.Place(column_, shape, width, FaceOf(type), Underlined(type), shapes_);
}

void Document::FlushRow() {
  if (cells_.empty()) return;
  if (!grid_.Wide(cells_.End())) {
    cells_.Draw(grid_, fonts_, shapes_, row_);
    return;
  }
  cells_.Flush(cr_, fonts_);
  // A row wider than the grid (a long file name's page header): smaller type on its own
  // row, the row's middle line kept, so that it fits whole and the other rows keep theirs.
  const double x = grid_.CellLeft(0);
  const double y = grid_.RowTop(row_) + grid_.rowHeight() / 2;
  cairo_save(cr_);
  cairo_translate(cr_, x, y);
  cairo_scale(cr_, grid_.WideScale(), grid_.WideScale());
  cairo_translate(cr_, -x, -y);
  cells_.Draw(grid_, fonts_, shapes_, row_);
  cells_.Flush(cr_, fonts_);
  cairo_restore(cr_);
}

void Document::NextRow() {
  ++row_;
  moved_ = true;
  // A page longer than the grid goes on on the next sheet, as on a printer's form.
  if (row_ >= grid_.rows()) {
    if (pageOpen_) EndPage();
    row_ = 0;
    moved_ = false;
  }
}

void Document::OpenPage() {
  pageOpen_ = true;
  if (!pendingTitle_.empty()) {
    // The listing's bookmark, on its first sheet, and its part of the title: a listing
    // that draws no sheet (no page chosen) has neither.
    const std::string link = "page=" + std::to_string(sheets_ + 1);
    cairo_pdf_surface_add_outline(surface_, CAIRO_PDF_OUTLINE_ROOT, pendingTitle_.c_str(),
                                  link.c_str(), CAIRO_PDF_OUTLINE_FLAG_OPEN);
    if (!titles_.empty()) titles_ += ", ";
    titles_ += pendingTitle_;
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, titles_.c_str());
    pendingTitle_.clear();
  }
}

// The page is done: its frame, when the sheet holds several, and the next part of the
// sheet, or the next sheet.
void Document::EndPage() {
  cells_.Flush(cr_, fonts_);
  pageOpen_ = false;
  if (grid_.slots() == 1) {
    ShowSheet();
    return;
  }
  const Box frame = grid_.Frame();
  cairo_save(cr_);
  cairo_set_line_width(cr_, kFrameLine);
  cairo_rectangle(cr_, frame.left, frame.top, frame.width, frame.height);
  cairo_stroke(cr_);
  cairo_restore(cr_);
  if (++slot_ == grid_.slots()) {
    ShowSheet();
  } else {
    grid_.UseSlot(slot_);
  }
}

void Document::ShowSheet() {
  cairo_show_page(cr_);
  ++sheets_;
  slot_ = 0;
  grid_.UseSlot(0);
}

}  // namespace tav::pdf
