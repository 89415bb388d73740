// Which printer file names ask for a PDF, and how a name titles it.
#include "posix/printer/pdf_printer.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(PdfNameTest, EndsInPdfInAnyCase) {
  struct Row {
    const char* name;
    bool pdf;
  };
  const Row rows[] = {
      {"listing.pdf", true}, {"LISTING.PDF", true},   {"a.Pdf", true}, {"dir/x.pdf", true},
      {".pdf", true},        {"dir/.pdf", true},      {"pdf", false},  {"listing.prn", false},
      {"x.pdf.prn", false},  {"/dev/usb/lp0", false}, {"-", false},    {"", false},
      {"x.pdfx", false},     {"xpdf", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(IsPdfName(row.name), row.pdf);
  }
}

// The document's title and bookmarks show a name as its page header does.
TEST(PdfTitleTest, IsTheNameAsThePageHeaderShowsIt) {
  struct Row {
    const char* name;
    bool utf8;
    const char* title;
  };
  const Row rows[] = {
      {"A.BAS", false, "A.BAS"},
      {"A.BAS", true, "A.BAS"},
      // Latin-1: code page 437 in a single-byte listing, U+FFFD in a UTF-8 one.
      {"CAF\xe9.BAS", false, "CAF\u0398.BAS"},
      {"CAF\xe9.BAS", true, "CAF\uFFFD.BAS"},
      // UTF-8 as written in either.
      {"MEN\xc3\xbc.BAS", false, "MEN\u00fc.BAS"},
      {"MEN\xc3\xbc.BAS", true, "MEN\u00fc.BAS"},
      // Control bytes as the screen's glyphs; a cut sequence is invalid.
      {"A\x01\x1a.BAS", false, "A\u263a\u2192.BAS"},
      {"A\xc3", true, "A\uFFFD"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(TitleAsShown(row.name, row.utf8), row.title);
  }
}

}  // namespace
}  // namespace tav
