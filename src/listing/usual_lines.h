// The lean loop for the usual source line.
#pragma once

#include "listing/listing_context.h"
#include "listing/source_reader.h"

namespace tav {

// Lists the lines that follow the one just printed for as long as each is usual: read in
// place (SourceReader::TakeUsualLines), one listing line that fits, in the lent output
// buffer, on the current page, with nothing pending. Stops before the first line that is
// not, leaving it to the reader and PrintSourceLine; the listing is the same either way.
void ListUsualLines(ListingContext& context, SourceReader& reader);

}  // namespace tav
