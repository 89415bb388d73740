// The top of a page: pause (screen), form feed (pages after the first), the "Page" line,
// and on page 1 the file's date and time.
#pragma once

#include <cstddef>
#include <string_view>

#include "listing/listing_context.h"

namespace tav {

// The width of a page's "Page" line, margin included, whose header text is `headerText`
// (page numbers up to 999): a column a byte, or the columns of its characters where the
// name is shown as UTF-8 (`utf8Name`).
std::size_t PageLineWidth(int leftMargin, std::string_view headerText, bool utf8Name);

// The width of page 1's file-stamp row, margin included.
std::size_t StampLineWidth(int leftMargin, const FileStamp& stamp);

// Starts the next page; afterwards `pageBreak` is None and `linesOnPage` 3, or 5 on page 1.
void PrintPageHeader(ListingContext& context);

// "File Date & Time = MM-DD-YYYY, HH:MM:SS" and a blank line; adds 2 to `linesOnPage`.
void PrintStampBlock(ListingContext& context);

}  // namespace tav
