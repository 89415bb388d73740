#include "listing/line_processing.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "listing/line_fitting.h"
#include "listing/numeric_field.h"
#include "listing/page_header.h"
#include "text/control_bytes.h"

namespace tav {
namespace {

// The running line number on the console while printing, overwriting itself.
void ShowProgress(ListingContext& context) {
  Console& console = context.console;
  CursorPosition cursor = console.GetCursor();
  console.Write(RightAligned(context.state.numbering.lineNumber, 5).View());
  console.MoveCursorHidden(cursor);
}

// The first form feed of a fresh text becomes a blank and requests a page break; what
// follows it waits in `pendingText` for the next page.
void HandleFormFeed(ListingState& state) {
  LineText& text = state.line.currentText;
  std::string_view rest = text.Rest();
  const void* found = std::memchr(rest.data(), kFormFeed, rest.size());
  if (found == nullptr) return;
  std::size_t f = static_cast<const char*>(found) - rest.data() + 1;
  text.SetAt(text.Indent() + f, ' ');
  state.page.pageBreak = PageBreakState::kRequested;
  TextSpan span = text.Span();
  if (f == rest.size()) {
    state.line.hasPending = false;
    return;
  }
  TextSpan pending{span.begin + f, span.end};
  while (pending.begin < pending.end && text.View({pending.begin, pending.begin + 1})[0] == ' ') {
    ++pending.begin;
  }
  while (pending.end > pending.begin && text.View({pending.end - 1, pending.end})[0] == ' ') {
    --pending.end;
  }
  state.line.pendingText = pending;
  state.line.hasPending = !pending.Empty();
  text.EndRestAt(span.begin + f);
}

// A short line with its tabs marked by the reader, expanded into the scratch text by
// fixed-size moves.
void ExpandMarkedTabs(ListingContext& context, std::size_t tabWidth) {
  LineText& text = context.state.line.currentText;
  const std::string_view line = text.Rest();
  std::string& out = context.scratch;
  if (out.size() < kMarkedTabsRoom) out.resize(kMarkedTabsRoom);
  char* end = MoveMarkedTabs(out.data(), line, context.textHints.tabMask, 0, tabWidth);
  text.Refer(std::string_view(out.data(), static_cast<std::size_t>(end - out.data())),
             out.data() + out.size());
}

}  // namespace

void ExpandTabs(ListingContext& context) {
  LineText& text = context.state.line.currentText;
  const std::string_view line = text.Rest();
  const std::size_t tabWidth = static_cast<std::size_t>(context.settings.tabWidth);
  // The blanks and tabs the line begins with become its indentation count, uncopied.
  if (const std::size_t tabs = context.textHints.leadingTabs; tabs > 0 && tabs < line.size()) {
    // The usual indentation, by tabs alone, told by the reader: no tab is last.
    std::size_t run = tabs;
    std::size_t indent = tabs * tabWidth;
    for (; run < line.size() && line[run] == ' '; ++run) ++indent;
    text.Continue(indent, run + 1);
    return;
  }
  if (context.textHints.tabsMarked && tabWidth <= kWidestMarkedTab) {
    ExpandMarkedTabs(context, tabWidth);
    return;
  }
  const SplitText expanded = ExpandTabsOf(line, tabWidth, context.scratch);
  if (expanded.rest == context.scratch.data()) {
    text.Refer(std::string_view(expanded.rest, expanded.size),
               context.scratch.data() + context.scratch.size());
    text.Continue(expanded.indent, 1);
  } else {
    text.Continue(expanded.indent, static_cast<std::size_t>(expanded.rest - line.data()) + 1);
  }
}

SplitText ExpandTabsOf(std::string_view line, std::size_t tabWidth, std::string& out) {
  std::size_t run = 0;
  std::size_t indent = 0;
  for (; run < line.size() && (line[run] == ' ' || line[run] == kTab); ++run) {
    indent += line[run] == ' ' ? 1 : BlanksOfTab(run, line.size(), tabWidth);
  }
  const std::string_view rest = line.substr(run);
  std::size_t tab = rest.find(kTab);
  if (tab == std::string_view::npos) return {indent, rest.data(), rest.size()};
  // Room for every byte being a tab, made once for the longest line, filled through a
  // pointer; the text then refers to it.
  const std::size_t room = rest.size() * std::max<std::size_t>(tabWidth, 1) + kTextRoom;
  if (out.size() < room) out.resize(room);
  char* to = out.data();
  std::size_t copied = 0;
  for (; tab != std::string_view::npos; tab = rest.find(kTab, copied)) {
    to = std::copy(rest.data() + copied, rest.data() + tab, to);
    copied = tab + 1;
    to = std::fill_n(to, BlanksOfTab(run + tab, line.size(), tabWidth), ' ');
  }
  to = std::copy(rest.data() + copied, rest.data() + rest.size(), to);
  return {indent, out.data(), static_cast<std::size_t>(to - out.data())};
}

void PrintSourceLine(ListingContext& context) {
  const ListingSettings& settings = context.settings;
  ListingState& state = context.state;

  // Only the line's own text can hold tabs, and only a fresh text (the line, or the text
  // after a form feed) can hold a form feed: continuations are parts of those.
  if (context.textHints.mayHoldTabs) ExpandTabs(context);
  bool freshText = context.textHints.mayHoldOtherControlBytes;
  for (;;) {
    if (context.showProgress) [[unlikely]] {
      ShowProgress(context);
    }
    state.line.moreToPrint = false;
    ++state.page.linesOnPage;
    if (state.page.linesOnPage > settings.pageLength ||
        state.page.pageBreak == PageBreakState::kRequested || state.page.number == 0) [[unlikely]] {
      PrintPageHeader(context);
    }
    // The margin, then the number prefix when lines are numbered.
    const bool numbered =
        settings.showNumbers && state.numbering.lastNumberedLine != state.numbering.lineNumber;
    std::string_view head = context.lineHead.Continued();
    if (numbered) {
      state.numbering.lastNumberedLine = state.numbering.lineNumber;
      head = context.lineHead.Numbered(state.numbering.lineNumber, kLevelNumber);
    }
    if (freshText) {
      HandleFormFeed(state);
      freshText = false;
    }
    state.line.moreToPrint = false;
    FitOrSplit(context, head);
    if (numbered) context.lineHead.CountUp();
    if (state.line.moreToPrint) {
      if (state.page.pageBreak == PageBreakState::kRequested)
        state.page.pageBreak = PageBreakState::kDeferred;
      continue;
    }
    if (state.page.pageBreak == PageBreakState::kDeferred)
      state.page.pageBreak = PageBreakState::kRequested;
    if (state.line.hasPending) [[unlikely]] {
      state.line.currentText.Select(state.line.pendingText);
      state.line.hasPending = false;
      freshText = true;
      continue;
    }
    return;
  }
}

}  // namespace tav
