#include "listing/usual_lines.h"

#include <cstdint>
#include <string_view>

#include "listing/page_header.h"

namespace tav {

void ListUsualLines(ListingContext& context, SourceReader& reader) {
  const ListingSettings& settings = context.settings;
  ListingState& state = context.state;
  OutputChannel& output = context.output;
  // A page, a form feed or the progress count waiting, or a channel that lends no buffer
  // (the screen): the whole path takes the next line.
  if (state.pageBreak != PageBreakState::kNone || state.hasPending || state.pageNumber == 0 ||
      context.showProgress || output.LentNext() == output.LentLimit()) {
    return;
  }
  // Locals for everything the loop changes: the writes into the output buffer go through
  // char pointers, which would make the compiler reload any field from memory after each.
  char* to = output.LentNext();
  char* const limit = output.LentLimit();  // the channel lends one buffer for the listing
  std::int64_t lineNumber = state.lineNumber;
  std::int64_t linesOnPage = state.linesOnPage;
  const std::int64_t pageLength = settings.pageLength;
  const std::int64_t levelNumber = state.levelNumber;
  const std::size_t availableWidth = static_cast<std::size_t>(context.availableWidth);
  const std::size_t tabWidth = static_cast<std::size_t>(settings.tabWidth);
  const bool numbered = settings.showNumbers;
  LineHead& lineHead = context.lineHead;

  reader.TakeUsualLines([&](const char* line, std::size_t size, std::size_t leadingTabs) {
    while (size > 0 && line[size - 1] == ' ') --size;
    if (size == 0) return false;  // listed as one blank, the whole way
    // A line indented by tabs alone: the tabs and the blanks after them become the
    // indentation count, as ExpandTabs makes it. A line of tabs only goes the whole way.
    std::size_t blanks = 0;
    if (leadingTabs > 0) {
      if (leadingTabs >= size) return false;
      blanks = leadingTabs * tabWidth;
      line += leadingTabs;
      size -= leadingTabs;
      for (; *line == ' '; ++line, --size) ++blanks;
    }
    if (blanks + size >= availableWidth) return false;  // to be split
    if (linesOnPage < pageLength) [[likely]] {
      ++linesOnPage;
    } else {
      // The page header, out of line and through the channel's own cursor.
      output.ReturnLent(to);
      state.linesOnPage = linesOnPage;
      PrintPageHeader(context);
      to = output.LentNext();
      linesOnPage = state.linesOnPage;
    }
    std::string_view head = lineHead.Continued();
    if (numbered) head = lineHead.Numbered(lineNumber + 1, levelNumber);
    const std::string_view text(line, size);
    if (OutputChannel::LineFits(to, limit, head.size(), blanks, size)) [[likely]] {
      to = output.CopyLine(to, head, blanks, text);
    } else {
      // A full buffer: the channel delivers it on the way.
      output.ReturnLent(to);
      output.WriteLine(head, blanks, text);
      to = output.LentNext();
    }
    ++lineNumber;
    if (numbered) lineHead.CountUp();
    return true;
  });

  output.ReturnLent(to);
  if (numbered && lineNumber != state.lineNumber) state.lastNumberedLine = lineNumber;
  state.lineNumber = lineNumber;
  state.linesOnPage = linesOnPage;
}

}  // namespace tav
