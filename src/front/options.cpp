/*
 * Turns the option text into listing settings by searching it for each key, so the order in which
 * different keys were typed does not count. ParseOptions changes the defaults step by step and
 * reads the numbers of /W, /B and /M through NumberAfter and ReadOptionNumber; its outcome tells
 * the caller whether to list.
 */
#include "front/options.h"

namespace tav {
namespace {

constexpr int kLargestNumber = 32767;

constexpr const char* kWidthError[] = {
    "ERROR 2:",
    "",
    " The /w parameter must be large enough to accommodate at least 10 ",
    " characters of the source text.  The necessary length can be computed",
    " by adding the /m parameter plus 20 if the /nol is not present, or 10",
    " if the /nol option is set.  The default values for these parameters",
    " depend on whether the /p option is set, as follows:",
    "",
    "   with /p, /w78/m10          without /p, /w80/m0.",
    "",
    "For further information, execute this program with the /h option.",
};

// The number after `key`, if the key is present.
OptionNumber NumberAfter(std::string_view text, std::string_view key) {
  // The first occurrence counts: "/W60/W100" gives 60.
  std::size_t at = text.find(key);
  if (at == std::string_view::npos) return {};
  return ReadOptionNumber(text, at + key.size());
}

}  // namespace

OptionNumber ReadOptionNumber(std::string_view optionText, std::size_t start) {
  OptionNumber result;
  for (std::size_t i = start; i < optionText.size(); ++i) {
    char c = optionText[i];
    if (c == ' ') {
      if (result.digitSeen) break;
      continue;
    }
    if (c < '0' || c > '9') break;
    result.number = result.number * 10 + (c - '0');
    // Held after each digit, so the sum above cannot overflow an int however many digits follow:
    // it is at most 32767 * 10 + 9 = 327679.
    if (result.number > kLargestNumber) result.number = kLargestNumber;
    result.digitSeen = true;
  }
  return result;
}

ParsedOptions ParseOptions(std::string_view optionText) {
  auto has = [&](std::string_view key) { return optionText.find(key) != std::string_view::npos; };

  ParsedOptions parsed;
  if (has("/H")) {
    parsed.outcome = ParsedOptions::Outcome::kHelp;
    return parsed;
  }
  ListingSettings& settings = parsed.settings;
  if (has("/NOL")) settings.showNumbers = false;
  // The printer's values are set before /W, /B and /M are read, so that typed numbers replace
  // them: "/P/W100" gives width 100 with margin 10 and 55 lines.
  if (has("/P")) {
    settings.leftMargin = 10;
    settings.pageLength = 55;
    settings.lineWidth = 78;
    settings.outputDevice = OutputDevice::kPrinter;
  }
  if (has("/LC")) {
    parsed.cLanguage = true;
    SelectCLanguage(settings);
  }
  if (has("/OFF")) settings.autoIndent = false;
  if (OptionNumber width = NumberAfter(optionText, "/W"); width.number > 0) {
    settings.lineWidth = width.number;
  }
  if (OptionNumber length = NumberAfter(optionText, "/B"); length.number > 0) {
    settings.pageLength = length.number;
  }
  // Tested by digitSeen because 0 is a valid margin: "/P/M0" clears the 10 set above, while a 0
  // for /W or /B is ignored.
  if (OptionNumber margin = NumberAfter(optionText, "/M"); margin.digitSeen) {
    settings.leftMargin = margin.number;
  }
  if (settings.pageLength < 10) settings.pageLength = 10;
  if (settings.lineWidth - settings.PrefixWidth() < 10) {
    parsed.outcome = ParsedOptions::Outcome::kWidthError;
  }
  return parsed;
}

std::span<const char* const> WidthErrorLines() {
  return kWidthError;
}

}  // namespace tav
