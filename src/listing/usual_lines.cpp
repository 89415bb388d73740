#include "listing/usual_lines.h"

#include <cstdint>
#include <string_view>

#include "listing/line_fitting.h"
#include "listing/line_processing.h"
#include "listing/page_header.h"
#include "listing/segment_writer.h"
#include "text/ascii_scan.h"

namespace tav {

namespace {

// The loop for a file of single bytes (or ASCII), and for a UTF-8 file: instances apart,
// so that the loop of the first knows nothing of columns.
template <bool kUtf8>
void ListUsualLinesOf(ListingContext& context, SourceReader& reader) {
  const ListingSettings& settings = context.settings;
  ListingState& state = context.state;
  OutputChannel& output = context.output;
  // A page, a form feed or the progress count waiting, tab stops, a channel that lends no
  // buffer (the screen), or a highlighted listing (each line classified): the whole path
  // takes the next line.
  if (state.page.pageBreak != PageBreakState::kNone || state.line.hasPending ||
      state.page.number == 0 || !context.usualLinesAllowed ||
      output.LentNext() == output.LentLimit() || context.lexer.has_value()) {
    return;
  }
  // Locals for everything the loop changes: the writes into the output buffer go through
  // char pointers, which would make the compiler reload any field from memory after each.
  char* to = output.LentNext();
  char* const limit = output.LentLimit();  // the channel lends one buffer for the listing
  std::int64_t lineNumber = state.numbering.lineNumber;
  std::int64_t linesOnPage = state.page.linesOnPage;
  const std::int64_t pageLength = settings.pageLength;
  const std::int64_t availableWidth = context.availableWidth;
  const std::size_t tabWidth = static_cast<std::size_t>(settings.tabWidth);
  const bool numbered = settings.showNumbers;
  LineHead& lineHead = context.lineHead;
  const std::string_view continued = lineHead.Continued();

  const CharClasses& classes = context.classes;
  const std::int64_t lineWidth = settings.lineWidth;
  const bool autoIndent = settings.autoIndent;

  // One listing line: in the lent buffer from the local cursor, or through the channel
  // when the buffer is full.
  auto put = [&](std::string_view head, std::size_t blanks, std::string_view text) {
    if (OutputChannel::LineFits(to, limit, head.size(), blanks, text.size())) [[likely]] {
      to = output.CopyLine<true>(to, head, blanks, text);  // LineHead's heads have the room
    } else {
      output.ReturnLent(to);
      output.WriteLine(head, blanks, text);
      to = output.LentNext();
    }
  };
  // The line counted on the page, after the page header when one is due.
  auto countOnPage = [&] {
    if (PageHasRoom(linesOnPage, pageLength)) [[likely]] {
      ++linesOnPage;
    } else {
      // Out of line, through the channel's own cursor.
      output.ReturnLent(to);
      state.page.linesOnPage = linesOnPage;
      PrintPageHeader(context);
      to = output.LentNext();
      linesOnPage = state.page.linesOnPage;
    }
  };

  reader.TakeUsualLines([&](const char* line, std::size_t size, std::size_t leadingTabs,
                            std::uint64_t tabMask) {
    size = TrimmedSize(line, size);
    SplitText text{0, line, size};
    if (size == 0) {
      text = {0, kBlankLine.data(), kBlankLine.size()};  // an empty line is one blank
    } else if (leadingTabs == SourceReader::kTabsInside) {
      text =
          tabMask != 0 && tabWidth <= kWidestMarkedTab
              ? ExpandMarkedTabsOf(std::string_view(line, size), tabMask, tabWidth, context.scratch)
              : ExpandTabsOf(std::string_view(line, size), tabWidth, context.scratch);
      if (text.Length() == 0) return false;  // tabs that vanish: the whole way
    } else {
      // The tabs a line begins with and the blanks after them become the indentation
      // count, as ExpandTabs makes it (for blanks alone the listing is the same either
      // way: the split counts blanks of the count and of the text alike). A line of tabs
      // only goes the whole way.
      if (leadingTabs >= size) return false;
      text = AfterLeadingTabs(line, size, leadingTabs, tabWidth);
    }
    ++lineNumber;
    // The first listing line has the number head, a long line's others the continuation.
    const std::string_view head =
        numbered ? lineHead.Numbered(lineNumber, kLevelNumber) : continued;
    if constexpr (kUtf8) {
      // A line that does not fit by its bytes and is not ASCII is measured and cut by its
      // columns, by the cut of the whole path; an ASCII line splits as bytes. (One that
      // fits by its bytes fits by its columns.)
      const bool byColumns = !FitsWhole(static_cast<std::int64_t>(text.Length()), availableWidth) &&
                             !IsAscii(std::string_view(line, size));
      WriteSegments(text, head, continued, availableWidth, countOnPage, put,
                    [&](const SplitText& whole) {
                      if (byColumns) return CutUtf8Text(context, whole);
                      return SplitAtBreak(whole, classes, availableWidth, lineWidth, autoIndent);
                    });
    } else {
      WriteSegments(text, head, continued, availableWidth, countOnPage, put,
                    [&](const SplitText& whole) {
                      return SplitAtBreak(whole, classes, availableWidth, lineWidth, autoIndent);
                    });
    }
    // Counted up once the head is copied, ready for the next line; after the line's last
    // segment, so that no branch asks which segment is the first (the continuation head
    // is a head of its own).
    if (numbered) lineHead.CountUp();
    return true;
  });

  output.ReturnLent(to);
  if (numbered && lineNumber != state.numbering.lineNumber)
    state.numbering.lastNumberedLine = lineNumber;
  state.numbering.lineNumber = lineNumber;
  state.page.linesOnPage = linesOnPage;
}

}  // namespace

void ListUsualLines(ListingContext& context, SourceReader& reader) {
  if (context.utf8) {
    ListUsualLinesOf<true>(context, reader);
  } else {
    ListUsualLinesOf<false>(context, reader);
  }
}

}  // namespace tav
