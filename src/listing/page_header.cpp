#include "listing/page_header.h"

#include <string>
#include <string_view>

#include "listing/numeric_field.h"

namespace tav {
namespace {

// "Page nnn  ", before the header text.
constexpr std::string_view kPageWord = "Page ";
constexpr int kPageDigits = 3;
constexpr std::string_view kPageGap = "  ";

}  // namespace

std::size_t PageLineWidth(int leftMargin, std::string_view headerText) {
  return static_cast<std::size_t>(leftMargin) + kPageWord.size() + kPageDigits + kPageGap.size() +
         headerText.size();
}

void PrintPageHeader(ListingContext& context) {
  const ListingSettings& settings = context.settings;
  ListingState& state = context.state;
  OutputChannel& out = context.output;
  state.page.pageBreak = PageBreakState::kNone;
  if (out.IsScreen()) context.console.PauseScreen();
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
    out.WriteUtf8Name(header.substr(0, context.utf8NameSize));
    out.Write(header.substr(context.utf8NameSize));
  } else {
    out.Write(state.header.text);
  }
  out.EndLine();
  out.EndLine();
  state.page.linesOnPage = 3;
  if (state.page.number == 1) PrintStampBlock(context);
}

void PrintStampBlock(ListingContext& context) {
  const FileStamp& stamp = context.state.header.fileStamp;
  OutputChannel& out = context.output;
  if (context.settings.leftMargin > 0) out.WriteBlanks(context.settings.leftMargin);
  out.Write("File Date & Time = " + DateAndTime(stamp.month, stamp.day, stamp.year, ", ",
                                                stamp.hour, stamp.minute, 2 * stamp.twoSeconds));
  out.EndLine();
  out.EndLine();
  context.state.page.linesOnPage += 2;
}

}  // namespace tav
