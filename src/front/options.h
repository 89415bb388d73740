// The option text of the command line, turned into settings.
#pragma once

#include <string_view>

#include "listing/listing_settings.h"
#include "platform/console.h"

namespace tav {

struct OptionNumber {
  int number = 0;
  bool digitSeen = false;
};

// Scans a decimal number from the 0-based `start`: blanks before the first digit are
// skipped, anything else ends it. Values above 32,767 are held at 32,767.
OptionNumber ReadOptionNumber(std::string_view optionText, std::size_t start);

// Applies the options found anywhere in `optionText` (upper case), in a fixed order.
// May end the program: "/H" shows the help screen, and a width that leaves fewer than
// 10 columns for the text writes the "ERROR 2:" block.
void ParseOptions(std::string_view optionText, ListingSettings& settings, Console& console);

}  // namespace tav
