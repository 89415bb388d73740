#include "listing/listing_run.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>

#include "listing/line_processing.h"
#include "listing/listing_context.h"
#include "listing/numeric_field.h"
#include "listing/page_header.h"
#include "listing/page_selection.h"
#include "listing/segment_writer.h"
#include "listing/source_reader.h"
#include "listing/text_encoding.h"
#include "listing/usual_lines.h"
#include "platform/failure.h"
#include "text/control_bytes.h"

namespace tav {
namespace {

// Makes the line just read the current text, trailing blanks removed, with what the
// reader saw in it; the text refers to the reader's line, which stays put until the next
// read.
[[gnu::always_inline]] inline void TakeLine(ListingContext& context, const SourceReader& reader) {
  LineText& text = context.state.line.currentText;
  text.Refer(reader.Line(), reader.ReadableEnd());
  text.RemoveTrailingSpaces();
  context.textHints = reader.Hints();
  if (context.utf8) [[unlikely]] {
    context.textMayHoldNonAscii = reader.LineMayHoldNonAscii();
  }
}

}  // namespace

std::string HeaderText(std::string_view fileName, const LocalTime& now) {
  return std::string(fileName) + "  " +
         DateAndTime(now.month, now.day, now.year, " ", now.hour, now.minute, now.second);
}

void RunListing(std::string_view fileName, std::string_view openName,
                const ListingSettings& settings, ListingState& state, ListingServices& services) {
  const LocalTime now = services.clock.Now();
  state.header.text = HeaderText(fileName, now);
  services.console.WriteLine(state.header.text);

  std::unique_ptr<InputFile> input = services.devices.OpenInput(openName);
  state.header.fileStamp = input->ReadFileStamp();
  std::unique_ptr<OutputChannel> device =
      services.devices.OpenChannel(settings.outputDevice, settings.DeviceWidth(), fileName, *input);
  // With --pages the listing goes through the page selection; without, to the device itself.
  std::optional<PageSelectingChannel> selection;
  if (!settings.pages.empty()) selection.emplace(*device, settings.pages);
  OutputChannel& output = selection ? *selection : *device;

  // The widest row: the line width, or the page header's or the file stamp's where a long
  // file name or a wide margin makes it wider; the header's two rows and the page: a page
  // holds no more (a line printer's form).
  constexpr int kHeaderRows = 2;
  const int lineWidth = settings.DeviceWidth();
  const std::size_t headWidth =
      std::max(PageLineWidth(settings.leftMargin, state.header.text, IsUtf8Name(fileName)),
               StampLineWidth(settings.leftMargin, state.header.fileStamp));
  const int widest = std::max(lineWidth, static_cast<int>(headWidth));
  output.SetPageShape(PageShape{widest, lineWidth, settings.pageLength + kHeaderRows, now});
  // A file ends at its first Ctrl-Z, so the only Ctrl-Z of a listing could come from the
  // file name in its page headers.
  if (state.header.text.find(kCtrlZ) == std::string::npos) output.PromiseNoCtrlZ();
  ListingContext context(settings, state, output, services.console);
  if (selection) context.pageSelection = &*selection;
  // Only a channel that draws the classes has its text classified: every other listing
  // runs as it would without a lexer.
  if (settings.highlight != HighlightMode::kNever && output.DrawsHighlight()) {
    context.lexer.emplace(settings.language);
  }
  SourceReader reader(*input);
  LineText& text = state.line.currentText;
  if (!reader.ReadLine()) {
    throw Failure("Input past end of file", Operation::kReadInput);
  }
  context.utf8 = reader.Utf8();
  // A UTF-8 file's text goes to the device as UTF-8. So does an ASCII file's (it reads
  // the same either way) when its name is UTF-8, so that the page header shows the name.
  // A single-byte file's UTF-8 name is still shown as UTF-8 in its page headers.
  if (context.utf8 || (reader.SampleAscii() && IsUtf8Name(fileName))) {
    output.SetTextEncoding(TextEncoding::kUtf8);
  } else if (IsUtf8Name(fileName)) {
    context.utf8NameSize = fileName.size();
  }
  while (!reader.AtEnd()) {
    ++state.numbering.lineNumber;
    TakeLine(context, reader);
    if (text.Empty()) text.Refer(kBlankLine, std::end(kBlankLineBytes));
    PrintSourceLine(context);
    text.Clear();
    ListUsualLines(context, reader);
    reader.ReadLine();
  }
  // The last line is listed only when it holds more than blanks, and then on the page
  // the line before it is on, whatever break that line requested.
  TakeLine(context, reader);
  if (!text.Empty()) {
    state.page.pageBreak = PageBreakState::kNone;
    ++state.numbering.lineNumber;
    PrintSourceLine(context);
  }

  // The end's pause and form feed go with the last page: nowhere when it is not chosen.
  if (output.IsScreen() && (!selection || selection->Passing())) services.console.PauseScreen();
  output.Write("\f");
  output.EndLine();
  output.Flush();
  input.reset();
  services.console.WriteLine(std::string("Print of file ") + std::string(fileName) +
                             " is complete.");
  output.Close();
}

}  // namespace tav
