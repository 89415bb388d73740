// The destination a spooler job goes to: the default queue, checked before a job is made,
// the kind of job it takes, the paper it prints on and the options saved for it.
#pragma once

#include <cups/cups.h>

#include <string>
#include <utility>
#include <vector>

#include "posix/printer/pdf_printer.h"
#include "posix/printer/pdf_sheet.h"
#include "posix/printer/printer_spooler.h"
#include "posix/printer/spooler_server.h"

namespace tav::spooler {

// The kinds of job, as sent.
enum class JobKind { kRaw, kText, kPdf };

struct Destination {
  std::string name;
  JobKind kind;
  Paper paper;
  // The destination's options (the saved ones and the queue's own), as lp sends them.
  JobOptions options;
};

// The default destination's queue name, once it is known to take a job now, and the kind
// of job it gets (`format`, or by the queue for kAuto). Throws Failure: no destination or
// an unknown one "Device unavailable", no answer "Device timeout", paper out "Out of
// paper", a queue refusing jobs "Device I/O error".
Destination CheckDestination(const CupsApi& cups, http_t* http, const Stall& stall,
                             PrintFormat format);

// A PDF job's options for the sheet the command line chose: a chosen paper is the job's
// media (its PWG name; a saved media or PageSize gives way), and a job drawn two or four
// pages a sheet is not sent a saved number-up as well, which would shrink it again.
void ApplySheetChoice(const CupsApi& cups, const ChosenSheet& sheet, Destination& destination);

}  // namespace tav::spooler
