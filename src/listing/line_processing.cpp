#include "listing/line_processing.h"

#include <algorithm>
#include <cstring>

#include "listing/line_fitting.h"
#include "listing/numeric_field.h"
#include "listing/page_header.h"

namespace tav {
namespace {

constexpr char kTab = '\t';
constexpr char kFormFeed = '\f';

// The running line number on the console while printing, overwriting itself.
void ShowProgress(ListingContext& context) {
  Console& console = context.console;
  CursorPosition cursor = console.GetCursor();
  console.Write(RightAligned(context.state.lineNumber, 5).View());
  console.MoveCursorHidden(cursor);
}

// The margin, then the number prefix when lines are numbered.
void WriteLineHead(ListingContext& context) {
  const ListingSettings& settings = context.settings;
  ListingState& state = context.state;
  std::string_view head;
  if (settings.showNumbers && state.lastNumberedLine != state.lineNumber) {
    state.lastNumberedLine = state.lineNumber;
    head = context.lineHead.Numbered(state.lineNumber, state.levelNumber);
  } else {
    head = context.lineHead.Continued();
  }
  if (!head.empty()) context.output.Write(head);
}

// The first form feed of a fresh text becomes a blank and requests a page break; what
// follows it waits in `pendingText` for the next page.
void HandleFormFeed(ListingState& state) {
  LineText& text = state.currentText;
  std::string_view rest = text.Rest();
  const void* found = std::memchr(rest.data(), kFormFeed, rest.size());
  if (found == nullptr) return;
  std::size_t f = static_cast<const char*>(found) - rest.data() + 1;
  text.SetAt(f, ' ');
  state.pageBreak = PageBreakState::kRequested;
  TextSpan span = text.Span();
  if (f == rest.size()) {
    state.hasPending = 0;
    return;
  }
  TextSpan pending{span.begin + f, span.end};
  while (pending.begin < pending.end && text.View({pending.begin, pending.begin + 1})[0] == ' ') {
    ++pending.begin;
  }
  while (pending.end > pending.begin && text.View({pending.end - 1, pending.end})[0] == ' ') {
    --pending.end;
  }
  state.pendingText = pending;
  state.hasPending = pending.Empty() ? 0 : 1;
  text.Select({span.begin, span.begin + f});
}

}  // namespace

void ExpandTabs(ListingContext& context) {
  LineText& text = context.state.currentText;
  std::string_view rest = text.Rest();
  std::size_t tab = rest.find(kTab);
  if (tab == std::string_view::npos) return;
  const std::size_t tabWidth = static_cast<std::size_t>(context.settings.tabWidth);
  // Room for every byte being a tab, made once for the longest line, filled through a
  // pointer; the text then refers to it.
  std::string& out = context.scratch;
  const std::size_t room = rest.size() * std::max<std::size_t>(tabWidth, 1);
  if (out.size() < room) out.resize(room);
  char* to = out.data();
  std::size_t runStart = 0;
  for (; tab != std::string_view::npos; tab = rest.find(kTab, runStart)) {
    to = std::copy(rest.data() + runStart, rest.data() + tab, to);
    runStart = tab + 1;
    if (tab == 0 || tab + 1 != rest.size()) to = std::fill_n(to, tabWidth, ' ');
  }
  to = std::copy(rest.data() + runStart, rest.data() + rest.size(), to);
  text.Refer(std::string_view(out.data(), static_cast<std::size_t>(to - out.data())));
}

void PrintSourceLine(ListingContext& context) {
  const ListingSettings& settings = context.settings;
  ListingState& state = context.state;

  // Only the line's own text can hold tabs, and only a fresh text (the line, or the text
  // after a form feed) can hold a form feed: continuations are parts of those.
  if (context.textMayHoldTabs) ExpandTabs(context);
  bool freshText = context.textMayHoldFormFeeds;
  for (;;) {
    if (context.showProgress) ShowProgress(context);
    state.moreToPrint = 0;
    ++state.linesOnPage;
    if (state.linesOnPage > settings.pageLength || state.pageBreak == PageBreakState::kRequested ||
        state.pageNumber == 0) {
      PrintPageHeader(context);
    }
    WriteLineHead(context);
    if (freshText) {
      HandleFormFeed(state);
      freshText = false;
    }
    state.moreToPrint = 0;
    FitOrSplit(context);
    if (state.moreToPrint) {
      if (state.pageBreak == PageBreakState::kRequested)
        state.pageBreak = PageBreakState::kDeferred;
      continue;
    }
    if (state.pageBreak == PageBreakState::kDeferred) state.pageBreak = PageBreakState::kRequested;
    if (state.hasPending) {
      state.currentText.Select(state.pendingText);
      state.hasPending = 0;
      freshText = true;
      continue;
    }
    return;
  }
}

}  // namespace tav
