// The sheet a PDF is drawn on: the paper, its turn and the pages to a sheet that the
// command line chose (--paper, --landscape, --n-up), over the system's paper (a PDF file)
// or the job's media (a spooler job).
#pragma once

#include <optional>
#include <string>

#include "platform/devices.h"

namespace tav {

// Paper in PostScript points, portrait.
struct Paper {
  double width = 595;
  double height = 842;
};

// A PDF's sheets as the reader holds them, and the listing pages each shows (1; 2 side by
// side; 4 two by two).
struct PdfSheet {
  PdfSheet() = default;
  // One page to each portrait sheet of `paper`.
  PdfSheet(Paper paper) : width(paper.width), height(paper.height) {}  // NOLINT(runtime/explicit)
  double width = 595;
  double height = 842;
  int pagesPerSheet = 1;
};

// The command line's choice of sheet, its paper looked up.
struct ChosenSheet {
  std::string paperName;       // --paper as given (a spooler job's media); empty: none
  std::optional<Paper> paper;  // its size
  bool landscape = false;
  int pagesPerSheet = 1;
};

// Reads the command line's `choice` into `chosen`: the paper of --paper, looked up by
// libpaper (the PDF module), and the system's paper (PAPERSIZE) where `pdfFile` says that a
// PDF file is to be made and --paper chose none. Returns the line that refuses a paper
// name libpaper does not know (for standard error, without "tav_lst: " and line end), else
// empty. Without the PDF module nothing is looked up: no PDF can be made, and one asked for
// stops as it always has ("Device unavailable").
std::string ChooseSheet(const SheetChoice& choice, bool pdfFile, ChosenSheet& chosen);

// The sheets of a PDF: the chosen paper, else `paper` (the system's paper for a file, the
// job's media for a spooler job); turned for --landscape and for two pages a sheet (side by
// side on a landscape sheet), four pages a sheet on a portrait one unless --landscape.
PdfSheet SheetOf(const ChosenSheet& chosen, Paper paper);

}  // namespace tav
