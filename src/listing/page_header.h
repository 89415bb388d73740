// The top of a page: pause (screen), form feed (pages after the first), the "Page" line,
// and on page 1 the file's date and time.
#pragma once

#include <cstddef>
#include <string_view>

#include "listing/listing_context.h"

namespace tav {

// The width of a page's "Page" line, margin included, whose header text is `headerText`
// (page numbers up to 999).
std::size_t PageLineWidth(int leftMargin, std::string_view headerText);

// Starts the next page; afterwards `pageBreak` is None and `linesOnPage` 3, or 5 on page 1.
void PrintPageHeader(ListingContext& context);

// "File Date & Time = MM-DD-YYYY, HH:MM:SS" and a blank line; adds 2 to `linesOnPage`.
void PrintStampBlock(ListingContext& context);

}  // namespace tav
