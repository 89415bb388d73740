#include "posix/printer/spooler_destination.h"

#include <ctype.h>
#include <strings.h>

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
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

// Paper of a size in hundredths of a millimetre, as libcups gives sizes.
std::optional<Paper> PaperOf(int width, int length) {
  if (width <= 0 || length <= 0) return std::nullopt;
  return Paper{width * 72.0 / 2540, length * 72.0 / 2540};
}

// The size a media name stands for by itself, in every spelling the spooler takes: a PWG
// name (iso_a4_210x297mm, custom_x_100x150mm), an IPP/1.1 name (na-letter, iso-a4,
// tabloid, executive), or a PPD name (Letter, A4, 11x17, Custom.100x150mm), in any case.
std::optional<Paper> NamedSize(const CupsApi& cups, std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  // PPD names begin with a capital (Letter, Legal, A5, Custom.WxH), the others are lower case.
  std::string capital = lower;
  if (!capital.empty())
    capital[0] = static_cast<char>(toupper(static_cast<unsigned char>(capital[0])));
  for (const std::string& spelling : {std::string(name), lower, capital}) {
    for (auto lookup : {cups.mediaForPwg, cups.mediaForLegacy, cups.mediaForPpd}) {
      if (const pwg_media_t* media = lookup(spelling.c_str())) {
        if (auto paper = PaperOf(media->width, media->length)) return paper;
      }
    }
  }
  return std::nullopt;
}

// The size of a `media` value: its first part that names a size (a value may add the
// source and the type: "a4,tray1,plain"), as the queue knows it (its own names, such as
// A4.Borderless, and its own measure of a size: a PPD's A4 is 595 by 842 points), else by
// the name itself.
std::optional<Paper> MediaSize(const CupsApi& cups, http_t* http, cups_dest_t* dest,
                               cups_dinfo_t* info, const char* media) {
  if (media == nullptr) return std::nullopt;
  std::string_view rest = media;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string part(rest.substr(0, comma));
    cups_size_t found{};
    if (info != nullptr &&
        cups.mediaByName(http, dest, info, part.c_str(), CUPS_MEDIA_FLAGS_DEFAULT, &found) != 0) {
      if (auto paper = PaperOf(found.width, found.length)) return paper;
    }
    if (auto paper = NamedSize(cups, part)) return paper;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return std::nullopt;
}

// The sheet the job prints on: the media the user saved for the destination, else the
// queue's media-default (cupsGetDestMediaDefault would take Letter for a queue whose
// default is A4); A4 when neither names a size.
Paper JobPaper(const CupsApi& cups, http_t* http, cups_dest_t* dest, cups_dinfo_t* info) {
  if (auto paper = MediaSize(cups, http, dest, info,
                             cups.getOption("media", dest->num_options, dest->options))) {
    return *paper;
  }
  if (info != nullptr) {
    if (ipp_attribute_t* fallback = cups.findDestDefault(http, dest, info, "media")) {
      if (auto paper = MediaSize(cups, http, dest, info, cups.getString(fallback, 0, nullptr))) {
        return *paper;
      }
    }
  }
  return Paper{};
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

void ApplySheetChoice(const CupsApi& cups, const ChosenSheet& sheet, Destination& destination) {
  if (destination.kind != JobKind::kPdf) return;
  JobOptions& options = destination.options;
  auto drop = [&options](const char* name) {
    std::erase_if(options, [name](const auto& option) {
      return strcasecmp(option.first.c_str(), name) == 0;
    });
  };
  if (sheet.paper) {
    // Hundredths of a millimetre, as the PWG names measure.
    const pwg_media_t* media =
        cups.mediaForSize(static_cast<int>(std::lround(sheet.paper->width * 2540 / 72)),
                          static_cast<int>(std::lround(sheet.paper->height * 2540 / 72)));
    if (media != nullptr) {
      drop("media");
      drop("PageSize");
      options.emplace_back("media", media->pwg);
    }
  }
  if (sheet.pagesPerSheet != 1) drop("number-up");
}

}  // namespace tav::spooler
