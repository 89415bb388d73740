/*
 * Writes the top of each page and works out how wide its rows are. The width functions serve the
 * page shape, which is set before printing starts, and share their text pieces with the printing.
 * Starting a page first settles whether it is shown, then pauses on a screen, counts the page and
 * writes its title row, with the stamp rows after it on page 1.
 */
#include "listing/page_header.h"

#include <string>
#include <string_view>

#include "listing/numeric_field.h"
#include "listing/page_selection.h"
#include "text/utf8_text.h"

namespace tav {
namespace {

// "Page nnn  ", before the header text.
constexpr std::string_view kPageWord = "Page ";
constexpr int kPageDigits = 3;
constexpr std::string_view kPageGap = "  ";

std::string StampText(const FileStamp& stamp) {
  // The stamp counts seconds in twos: a stored 15 prints as 30.
  return "File Date & Time = " + DateAndTime(stamp.month, stamp.day, stamp.year, ", ", stamp.hour,
                                             stamp.minute, 2 * stamp.twoSeconds);
}

}  // namespace

std::size_t StampLineWidth(int leftMargin, const FileStamp& stamp) {
  return static_cast<std::size_t>(leftMargin) + StampText(stamp).size();
}

std::size_t PageLineWidth(int leftMargin, std::string_view headerText, bool utf8Name) {
  std::size_t columns = headerText.size();
  // Bytes and columns can differ here: a two-byte "é" takes one column.
  if (utf8Name) {
    columns = 0;
    for (std::size_t at = 0; at < headerText.size();) {
      const Utf8Char c = DecodeUtf8(headerText, at);
      columns += static_cast<std::size_t>(CharWidth(c));
      at += c.length;
    }
  }
  // 5 + 3 + 2 = 10 columns stand between the margin and the header text.
  return static_cast<std::size_t>(leftMargin) + kPageWord.size() + kPageDigits + kPageGap.size() +
         columns;
}

void PrintPageHeader(ListingContext& context) {
  const ListingSettings& settings = context.settings;
  ListingState& state = context.state;
  OutputChannel& out = context.output;
  state.page.pageBreak = PageBreakState::kNone;
  // A page not chosen by --pages goes nowhere, and the screen does not pause for it.
  bool shown = true;
  if (context.pageSelection != nullptr) [[unlikely]] {
    // The number is raised only below, hence the + 1. Asking before the form feed makes that go,
    // or stay away, with the new page.
    shown = context.pageSelection->BeginPage(state.page.number + 1);
  }
  if (shown && out.IsScreen()) context.console.PauseScreen();
  ++state.page.number;
  if (state.page.number > 1) {
    out.Write("\f");
    out.EndLine();
  }
  if (settings.leftMargin > 0) out.WriteBlanks(settings.leftMargin);
  // Put together first: GCC 12 takes inline copies straight out of a NumberText for
  // reads past its end (a false -Warray-bounds). Short, so kept off the heap.
  std::string page(kPageWord);
  page += RightAligned(state.page.number, kPageDigits).View();
  page += kPageGap;
  out.Write(page);
  if (context.utf8NameSize > 0) [[unlikely]] {
    const std::string_view header = state.header.text;
    // The header text starts with the file name, so the name's byte count is where to split it.
    out.WriteUtf8Name(header.substr(0, context.utf8NameSize));
    out.Write(header.substr(context.utf8NameSize));
  } else {
    out.Write(state.header.text);
  }
  out.EndLine();
  out.EndLine();
  // Set, not added to, so the previous page's count is dropped; the stamp block must follow, to
  // bring page 1 to 5.
  state.page.linesOnPage = 3;
  if (state.page.number == 1) PrintStampBlock(context);
}

void PrintStampBlock(ListingContext& context) {
  const FileStamp& stamp = context.state.header.fileStamp;
  OutputChannel& out = context.output;
  if (context.settings.leftMargin > 0) out.WriteBlanks(context.settings.leftMargin);
  out.Write(StampText(stamp));
  out.EndLine();
  out.EndLine();
  context.state.page.linesOnPage += 2;
}

}  // namespace tav
