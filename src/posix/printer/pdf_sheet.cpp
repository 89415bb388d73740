/*
 * Turns paper, orientation and pages-per-sheet options into sheet dimensions: ChooseSheet checks
 * the paper's name and returns an error text or an empty string, then SheetOf computes width and
 * height from what it stored.
 */
#include "posix/printer/pdf_sheet.h"

#include <stdlib.h>

#include <algorithm>

#include "posix/printer/pdf_printer.h"

namespace tav {
namespace {

constexpr PdfOperations kLookUp{Operation::kOpenPrinter, Operation::kWritePrinter,
                                Operation::kClosePrinter};
constexpr char kKnownNames[] = "libpaper knows a4, letter, legal, a3, a5, executive and others";

}  // namespace

std::string ChooseSheet(const SheetChoice& choice, bool pdfFile, ChosenSheet& chosen) {
  chosen = ChosenSheet{choice.paper, std::nullopt, choice.landscape, choice.pagesPerSheet};
  const char* system = getenv("PAPERSIZE");
  // PAPERSIZE is only checked, never stored: chosen.paper stays unset, and SheetOf uses the paper
  // its caller passes.
  const bool systemNamed = pdfFile && choice.paper.empty() && system != nullptr && *system != 0;
  // Names cannot be looked up without the module, so an empty result here does not prove the name
  // valid.
  if ((choice.paper.empty() && !systemNamed) || !PdfModuleLoads()) return {};
  if (!choice.paper.empty()) {
    chosen.paper = PaperNamed(choice.paper, kLookUp);
    if (!chosen.paper) {
      return "--paper=" + choice.paper + ": no paper of that name (" + kKnownNames + ")";
    }
  } else if (!PaperNamed(system, kLookUp)) {
    return "PAPERSIZE=" + std::string(system) + ": no paper of that name (" + kKnownNames +
           "); set another, or choose one with --paper";
  }
  return {};
}

PdfSheet SheetOf(const ChosenSheet& chosen, Paper paper) {
  if (chosen.paper) paper = *chosen.paper;
  PdfSheet sheet(paper);
  sheet.pagesPerSheet = chosen.pagesPerSheet;
  // Two pages per sheet force landscape: 595 by 842 becomes 842 by 595. Otherwise the paper keeps
  // its own orientation, even if wider than tall.
  const bool landscape = chosen.landscape || chosen.pagesPerSheet == 2;
  const double shorter = std::min(paper.width, paper.height);
  const double longer = std::max(paper.width, paper.height);
  sheet.width = landscape ? longer : paper.width;
  sheet.height = landscape ? shorter : paper.height;
  return sheet;
}

}  // namespace tav
