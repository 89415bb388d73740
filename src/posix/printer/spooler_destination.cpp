#include "posix/printer/spooler_destination.h"

#include <strings.h>

#include <string_view>

namespace tav::spooler {
namespace {

// Whether the destination prints the designed bytes as they are: a queue without a driver
// ("Local Raw Printer", or one that reports no media or no text/plain: neither the
// formats it takes nor its printer-type tell it apart) or the text-only driver, which
// passes text on unchanged. Every other destination prints sheets.
bool TakesRawBytes(const CupsApi& cups, http_t* http, cups_dest_t* dest, cups_dinfo_t* info) {
  const char* model = cups.getOption("printer-make-and-model", dest->num_options, dest->options);
  if (model != nullptr) {
    std::string_view name = model;
    constexpr std::string_view kTextOnly = "Generic Text-Only";
    if (name == "Local Raw Printer" ||
        strncasecmp(model, kTextOnly.data(), kTextOnly.size()) == 0) {
      return true;
    }
  }
  if (info == nullptr) return true;  // nothing known of it: the bytes as always
  ipp_attribute_t* media = cups.findDestSupported(http, dest, info, "media");
  return media == nullptr || cups.count(media) == 0 ||
         !cups.checkDestSupported(http, dest, info, "document-format", CUPS_FORMAT_TEXT);
}

// The sheet the job prints on: the media the user saved for the destination, else the
// queue's media-default (cupsGetDestMediaDefault would take Letter for a queue whose
// default is A4), which also stands for a saved media the queue does not know; A4 when the
// queue names neither.
Paper JobPaper(const CupsApi& cups, http_t* http, cups_dest_t* dest, cups_dinfo_t* info) {
  Paper paper;
  if (info == nullptr) return paper;
  auto size = [&](const char* media) {
    cups_size_t found{};
    if (media == nullptr ||
        cups.mediaByName(http, dest, info, media, CUPS_MEDIA_FLAGS_DEFAULT, &found) == 0 ||
        found.width <= 0 || found.length <= 0) {
      return false;
    }
    // Hundredths of a millimetre.
    paper.width = found.width * 72.0 / 2540;
    paper.height = found.length * 72.0 / 2540;
    return true;
  };
  if (size(cups.getOption("media", dest->num_options, dest->options))) return paper;
  if (ipp_attribute_t* fallback = cups.findDestDefault(http, dest, info, "media")) {
    size(cups.getString(fallback, 0, nullptr));
  }
  return paper;
}

}  // namespace

Destination CheckDestination(const CupsApi& cups, http_t* http, const Stall& stall,
                             PrintFormat format) {
  cups_dest_t* dest = cups.getNamedDest(http, nullptr, nullptr);
  if (dest == nullptr) {
    ipp_status_t status = cups.lastError();
    const char* message = status == IPP_STATUS_ERROR_NOT_FOUND             ? "Device unavailable"
                          : status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ? "Device timeout"
                                                                           : "Device I/O error";
    FailRequest(stall, message, Operation::kOpenSpooler);
  }
  Destination destination{dest->name, JobKind::kRaw, Paper{}, {}};
  const char* reasons = cups.getOption("printer-state-reasons", dest->num_options, dest->options);
  const char* accepting =
      cups.getOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  bool paperOut = reasons != nullptr && HasStateReason(reasons, "media-empty");
  bool refusing = accepting != nullptr && std::string_view(accepting) == "false";
  if (!paperOut && !refusing && format != PrintFormat::kRaw) {
    cups_dinfo_t* info = cups.copyDestInfo(http, dest);
    destination.kind = format == PrintFormat::kText            ? JobKind::kText
                       : format == PrintFormat::kPdf           ? JobKind::kPdf
                       : TakesRawBytes(cups, http, dest, info) ? JobKind::kRaw
                                                               : JobKind::kPdf;
    if (destination.kind != JobKind::kRaw) {
      destination.paper = JobPaper(cups, http, dest, info);
      for (int i = 0; i < dest->num_options; ++i) {
        destination.options.emplace_back(dest->options[i].name, dest->options[i].value);
      }
    }
    if (info != nullptr) cups.freeDestInfo(info);
  }
  cups.freeDests(1, dest);
  if (paperOut) throw Failure("Out of paper", Operation::kOpenSpooler);
  if (refusing) throw Failure("Device I/O error", Operation::kOpenSpooler);
  return destination;
}

}  // namespace tav::spooler
