// The module's entry table: the C calls of pdf_module.h, each on its Document, with no
// exception let out of the module.
#include "posix/pdf/pdf_module.h"

#include <new>
#include <string_view>

#include "posix/pdf/pdf_document.h"
#include "posix/pdf/pdf_font_check.h"
#include "posix/pdf/pdf_grid.h"

namespace tav::pdf {
namespace {

TavPdfDocument* Open(TavPdfWrite write, void* closure, const TavPdfSheet* sheet,
                     const char* creator) {
  // Written as a negated test so that a NaN size is refused along with zero and negative ones.
  if (sheet == nullptr || !(sheet->width > 0 && sheet->height > 0) ||
      (sheet->pagesPerSheet != 1 && sheet->pagesPerSheet != 2 && sheet->pagesPerSheet != 4)) {
    return nullptr;
  }
  auto* document = new (std::nothrow) Document(write, closure, *sheet);
  if (document == nullptr) return nullptr;
  if (!document->Open(creator)) {
    // Deleting the document finishes its surface, which would still write to the sink; Discard
    // first has those writes refused.
    document->Discard();
    delete document;
    return nullptr;
  }
  return reinterpret_cast<TavPdfDocument*>(document);
}

// Undoes the cast made in Open: the C side holds the Document's own address under an opaque type,
// so only a handle from Open may come here.
Document* Of(TavPdfDocument* document) {
  return reinterpret_cast<Document*>(document);
}

// Every entry point keeps exceptions inside the module: memory running out is a failed
// document.
template <typename Call>
int Guard(Call call) {
  try {
    return call();
  } catch (...) {
    return kTavPdfFailed;
  }
}

// The entries are matched to TavPdfApi's fields by position, so a new call must take the same
// place in both.
const TavPdfApi kApi = {
    kTavPdfApiVersion,
    SystemPaper,
    [](const char* name, double* width, double* height) {
      return name != nullptr && PaperSize(name, width, height) ? 1 : 0;
    },
    Open,
    [](TavPdfDocument* d, const char* title, int lineWidth, int widestRow, int rows, int utf8,
       const char* date) {
      return Guard(
          [&] { return Of(d)->BeginListing(title, lineWidth, widestRow, rows, utf8 != 0, date); });
    },
    [](TavPdfDocument* d, const char* bytes, std::size_t size) {
      return Guard([&] { return Of(d)->Feed(std::string_view(bytes, size)); });
    },
    [](TavPdfDocument* d, const char* bytes, std::size_t size) {
      return Guard([&] { return Of(d)->FeedUtf8(std::string_view(bytes, size)); });
    },
    [](TavPdfDocument* d, const char* bytes, const unsigned char* classes, std::size_t size) {
      // `classes` carries no length of its own: it must hold one entry for each of the `size`
      // bytes.
      return Guard([&] { return Of(d)->Feed(std::string_view(bytes, size), classes); });
    },
    [](TavPdfDocument* d) { return Guard([&] { return Of(d)->EndListing(); }); },
    [](TavPdfDocument* d) {
      // The result is taken before the delete, which happens even when Finish fails or throws; the
      // handle is dead afterwards either way and must not go to discard.
      const int result = Guard([&] { return Of(d)->Finish(); });
      delete Of(d);
      return result;
    },
    [](TavPdfDocument* d) {
      Of(d)->Discard();
      delete Of(d);
    },
    [] { return Guard([] { return CheckFonts(); }); },
    [](TavPdfDocument* d) { return Of(d)->Sheets(); },
};

}  // namespace
}  // namespace tav::pdf

// C linkage keeps the symbol's name equal to kTavPdfEntryPoint, the name to look up after dlopen.
// The table is static, so the caller frees nothing.
extern "C" __attribute__((visibility("default"))) const TavPdfApi* tav_lst_pdf_api(void) {
  return &tav::pdf::kApi;
}
