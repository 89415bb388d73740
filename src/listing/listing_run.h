// One complete listing of a named file.
#pragma once

#include <string_view>

#include "listing/listing_settings.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/devices.h"

namespace tav {

struct ListingServices {
  Console& console;
  Clock& clock;
  Devices& devices;
};

// "NAME  MM-DD-YYYY HH:MM:SS".
std::string HeaderText(std::string_view fileName, const LocalTime& now);

// Lists the file `openName` (shown as `fileName`) on the settings' device: the header
// text on the console, every line, the final pause on the screen, the closing form feed
// and the completion message. Every failure throws `Failure`.
void RunListing(std::string_view fileName, std::string_view openName,
                const ListingSettings& settings, ListingState& state, ListingServices& services);

}  // namespace tav
