// Which printer file names ask for a PDF.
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
      {".pdf", false},       {"dir/.pdf", false},     {"pdf", false},  {"listing.prn", false},
      {"x.pdf.prn", false},  {"/dev/usb/lp0", false}, {"-", false},    {"", false},
      {"x.pdfx", false},     {"xpdf", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(IsPdfName(row.name), row.pdf);
  }
}

}  // namespace
}  // namespace tav
