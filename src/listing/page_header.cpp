#include "listing/page_header.h"

#include <string>

#include "listing/numeric_field.h"

namespace tav {

void PrintPageHeader(ListingContext& context) {
  const ListingSettings& settings = context.settings;
  ListingState& state = context.state;
  OutputChannel& out = context.output;
  state.pageBreak = PageBreakState::kNone;
  if (out.IsScreen()) context.console.PauseScreen();
  ++state.pageNumber;
  if (state.pageNumber > 1) {
    out.Write("\f");
    out.EndLine();
  }
  if (settings.leftMargin > 0) out.WriteBlanks(settings.leftMargin);
  // Put together first: GCC 12 takes inline copies straight out of a NumberText for
  // reads past its end (a false -Warray-bounds). Short, so kept off the heap.
  std::string page = "Page ";
  page += RightAligned(state.pageNumber, 3).View();
  page += "  ";
  out.Write(page);
  if (context.utf8NameSize > 0) [[unlikely]] {
    const std::string_view header = state.headerText;
    out.WriteUtf8Name(header.substr(0, context.utf8NameSize));
    out.Write(header.substr(context.utf8NameSize));
  } else {
    out.Write(state.headerText);
  }
  out.EndLine();
  out.EndLine();
  state.linesOnPage = 3;
  if (state.pageNumber == 1) PrintStampBlock(context);
}

void PrintStampBlock(ListingContext& context) {
  const FileStamp& stamp = context.state.fileStamp;
  OutputChannel& out = context.output;
  if (context.settings.leftMargin > 0) out.WriteBlanks(context.settings.leftMargin);
  out.Write("File Date & Time = " + DateAndTime(stamp.month, stamp.day, stamp.year, ", ",
                                                stamp.hour, stamp.minute, 2 * stamp.twoSeconds));
  out.EndLine();
  out.EndLine();
  context.state.linesOnPage += 2;
}

}  // namespace tav
