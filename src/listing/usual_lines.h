// The lean loop for the usual source line.
#pragma once

#include "listing/listing_context.h"
#include "listing/source_reader.h"

namespace tav {

// Lists the lines that follow the one just printed for as long as each is usual, read in
// place (SourceReader::TakeUsualLines) and written by the same segment writer as the whole
// path (WriteSegments), with its locals in registers. Stops before the first line that is
// not, leaving it to the reader and PrintSourceLine; the listing is the same either way.
//
// The admission, all of it (the tests: UsualLinesTest.RefusesWhatOnlyTheWholePathKnows,
// ...RefusesExactlyTheLinesTheWholePathMustTake; that the listing is the same either way:
// ...ListsEveryKindOfLineAsTheWholePathDoes, ...ListsAUtf8FileAsTheWholePathDoes):
// - the loop starts only with no page break and no text after a form feed waiting, once
//   the first page is begun, with no running number to show on the console and no tab
//   stops (--tabs: the whole path counts their columns), when the channel lends a buffer,
//   and when the listing is not highlighted (ListUsualLines);
// - the reader hands it only a line that lies whole in the block and does not begin in
//   its last 64 bytes, ends with the file's line end (LineEndAfter), holds no byte below
//   32 but tabs (a form feed, NUL, a CR that is text), is not longer than kLongestLine,
//   and is not the file's last nor the one before a Ctrl-Z (TakeUsualLines);
// - the loop gives back a line of tabs only, and one whose tabs all vanish (a tab width of
//   0) (the take in ListUsualLines).
// In a UTF-8 file a line that is not ASCII and does not fit by its bytes is fitted and cut
// by its columns, by CutUtf8Text, as on the whole path; every other line by its bytes.
void ListUsualLines(ListingContext& context, SourceReader& reader);

}  // namespace tav
