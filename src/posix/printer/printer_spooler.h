// The printer as the system's print spooler (CUPS), used when TAV_LST_PRN is not set.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/output_channel.h"
#include "posix/printer/pdf_sheet.h"

namespace tav {

// The soname the spooler library is loaded by, only when a listing goes to the spooler.
inline constexpr char kCupsLibrary[] = "libcups.so.2";

// The kind of job a listing becomes on the spooler.
enum class PrintFormat {
  kAuto,  // by the destination: raw for a raw queue or a text-only driver, else PDF
  kRaw,   // the designed bytes, application/vnd.cups-raw, passed to the printer as they are
  kText,  // text/plain in UTF-8, laid out one listing page to a sheet by the spooler
  kPdf,   // application/pdf: the sheets drawn by the program, on the job's paper
};

// The kind named by TAV_LST_FORMAT ("raw", "text" or "pdf", in any case; empty or unset:
// kAuto), or nothing for any other value.
std::optional<PrintFormat> ParsePrintFormat(const char* value);

// Opens one print job of the kind `choice.format` gives, titled `title`, on the default
// destination (PRINTER, LPDEST, lpoptions, then the server's default). The destination is
// checked before anything is sent. A text or PDF job carries the options the user saved
// for the destination (lpoptions), as lp sends them, and is laid out for the job's paper.
// Throws Failure: no destination, an unknown one or no usable library (libcups, or the
// PDF module for a PDF job) "Device unavailable"; no spooler "Device timeout"; paper out "Out of
// paper"; a refused job "Device I/O error". The channel writes CR LF line ends and drops
// Ctrl-Z bytes; Close completes the job, and a channel destroyed without Close cancels it.
// What the run chose for its print jobs.
struct SpoolerChoice {
  PrintFormat format = PrintFormat::kAuto;
  bool highlight = false;  // a PDF job draws the classes of the source text
  // A PDF job's sheet (--paper, --landscape, --n-up): a chosen paper is the job's media, and
  // a job of two or four pages a sheet is not also sent a saved number-up.
  ChosenSheet sheet;
};

std::unique_ptr<OutputChannel> OpenPrinterSpooler(std::string_view title,
                                                  const SpoolerChoice& choice = {},
                                                  const char* library = kCupsLibrary);

// Whether one of the comma-separated printer-state-reasons begins with `prefix`; printers
// add "-error", "-warning" or "-report" to a reason.
bool HasStateReason(std::string_view reasons, std::string_view prefix);

}  // namespace tav
