#include "listing/page_header.h"

#include "listing/numeric_field.h"

namespace tav {

void PrintPageHeader(ListingContext& context) {
  const ListingSettings& settings = context.settings;
  ListingState& state = context.state;
  OutputChannel& out = context.output;
  state.pageBreak = PageBreakState::kNone;
  if (settings.ToScreen()) context.console.PauseScreen();
  ++state.pageNumber;
  if (state.pageNumber > 1) {
    out.Write("\f");
    out.EndLine();
  }
  if (settings.leftMargin > 0) WriteSpaces(out, settings.leftMargin);
  out.Write("Page ");
  out.Write(RightAligned(state.pageNumber, 3).View());
  out.Write("  ");
  out.Write(state.headerText);
  out.EndLine();
  out.EndLine();
  state.linesOnPage = 3;
  if (state.pageNumber == 1) PrintStampBlock(context);
}

void PrintStampBlock(ListingContext& context) {
  const FileStamp& stamp = context.state.fileStamp;
  OutputChannel& out = context.output;
  if (context.settings.leftMargin > 0) WriteSpaces(out, context.settings.leftMargin);
  out.Write("File Date & Time = ");
  out.Write(TwoDigit(stamp.month).View());
  out.Write("-");
  out.Write(TwoDigit(stamp.day).View());
  out.Write("-");
  out.Write(RightAligned(stamp.year, 4).View());
  out.Write(", ");
  out.Write(TwoDigit(stamp.hour).View());
  out.Write(":");
  out.Write(TwoDigit(stamp.minute).View());
  out.Write(":");
  out.Write(TwoDigit(2 * stamp.twoSeconds).View());
  out.EndLine();
  out.EndLine();
  context.state.linesOnPage += 2;
}

}  // namespace tav
