// The option text of the command line, turned into settings.
#pragma once

#include <span>
#include <string_view>

#include "listing/listing_settings.h"

namespace tav {

struct OptionNumber {
  int number = 0;
  bool digitSeen = false;
};

// Scans a decimal number from the 0-based `start`: blanks before the first digit are
// skipped, anything else ends it. Values above 32,767 are held at 32,767.
OptionNumber ReadOptionNumber(std::string_view optionText, std::size_t start);

// What the option text asks for. The run acts on it: it lists with `settings`, or shows
// the help screen, or writes the "ERROR 2:" block (WidthErrorLines), and then ends.
struct ParsedOptions {
  enum class Outcome {
    kList,        // list with `settings`
    kHelp,        // "/H", which overrides every other option
    kWidthError,  // a width that leaves fewer than 10 columns for the text
  };
  Outcome outcome = Outcome::kList;
  ListingSettings settings;
  bool cLanguage = false;  // "/LC": the run says so ("C Language Version") before it goes on
};

// The settings of the options found anywhere in `optionText` (upper case), applied to
// the defaults in a fixed order. Writes nothing.
ParsedOptions ParseOptions(std::string_view optionText);

// The "ERROR 2:" block, a line each.
std::span<const char* const> WidthErrorLines();

}  // namespace tav
