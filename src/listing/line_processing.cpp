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

// The first form feed of a fresh text becomes a blank and ends the text: what follows it
// waits in `pendingText` for the next page, whose break the caller requests once the text
// is listed. Whether there was one.
bool HandleFormFeed(ListingState& state) {
  LineText& text = state.line.currentText;
  std::string_view rest = text.Rest();
  const void* found = std::memchr(rest.data(), kFormFeed, rest.size());
  if (found == nullptr) return false;
  std::size_t f = static_cast<const char*>(found) - rest.data() + 1;
  text.SetAt(text.Indent() + f, ' ');
  TextSpan span = text.Span();
  if (f == rest.size()) {
    state.line.hasPending = false;
    return true;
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
  return true;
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

// Gives each byte of the current text its class, once for the whole source line, before
// the form feed and the split cut it: every part then takes its classes by offset.
void ClassifyText(ListingContext& context) {
  const LineText& text = context.state.line.currentText;
  const std::string_view rest = text.Rest();
  if (context.lineClasses.size() < rest.size()) context.lineClasses.resize(rest.size());
  context.lexer->ClassifyLine(rest, context.lineClasses.data());
  context.classOrigin = text.Span().begin;
}

}  // namespace

void ExpandTabs(ListingContext& context) {
  LineText& text = context.state.line.currentText;
  const std::string_view line = text.Rest();
  const std::size_t stops = static_cast<std::size_t>(context.settings.tabStops);
  // Tabs that begin a line reach as far as so many stops do.
  const std::size_t tabWidth =
      stops != 0 ? stops : static_cast<std::size_t>(context.settings.tabWidth);
  // The blanks and tabs the line begins with become its indentation count, uncopied.
  if (const std::size_t tabs = context.textHints.leadingTabs; tabs > 0 && tabs < line.size()) {
    // The usual indentation, by tabs alone, told by the reader: no tab is last.
    const SplitText after = AfterLeadingTabs(line.data(), line.size(), tabs, tabWidth);
    text.Continue(after.indent, static_cast<std::size_t>(after.rest - line.data()) + 1);
    return;
  }
  if (stops == 0 && context.textHints.tabsMarked && tabWidth <= kWidestMarkedTab) {
    ExpandMarkedTabs(context, tabWidth);
    return;
  }
  const SplitText expanded = stops != 0
                                 ? ExpandTabStopsOf(line, stops, context.utf8, context.scratch)
                                 : ExpandTabsOf(line, tabWidth, context.scratch);
  if (expanded.rest == context.scratch.data()) {
    text.Refer(std::string_view(expanded.rest, expanded.size),
               context.scratch.data() + context.scratch.size());
    text.Continue(expanded.indent, 1);
  } else {
    text.Continue(expanded.indent, static_cast<std::size_t>(expanded.rest - line.data()) + 1);
  }
}

SplitText ExpandTabsOf(std::string_view line, std::size_t tabWidth, std::string& out) {
  const auto [run, indent] = LeadingRun(line, tabWidth);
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
  ListingState::Page& page = state.page;

  // Only the line's own text can hold tabs, and only a fresh text (the line, or the text
  // after a form feed) can hold a form feed: continuations are parts of those.
  if (context.textHints.mayHoldTabs) ExpandTabs(context);
  const bool highlighted = context.lexer.has_value();
  if (highlighted) [[unlikely]] {
    ClassifyText(context);
  }
  // Whether a page ended inside the text being written, after its first listing line.
  bool pageEndedInText = false;
  bool firstOfText = true;
  auto countOnPage = [&] {
    if (context.showProgress) [[unlikely]] {
      ShowProgress(context);
    }
    if (PageHasRoom(page.linesOnPage, settings.pageLength) &&
        page.pageBreak != PageBreakState::kRequested && page.number != 0) [[likely]] {
      ++page.linesOnPage;
    } else {
      PrintPageHeader(context);
      pageEndedInText |= !firstOfText;
    }
    firstOfText = false;
  };
  auto put = [&](std::string_view head, std::size_t blanks, std::string_view text) {
    if (highlighted) [[unlikely]] {
      // The segment's bytes lie in the classified text's buffer: their classes are at
      // the same offset (a form feed's copy of the buffer keeps the offsets).
      const std::size_t at = static_cast<std::size_t>(text.data() - state.line.currentText.Data()) -
                             context.classOrigin;
      context.output.WriteClassedLine(head, blanks, text, context.lineClasses.data() + at);
    } else {
      context.output.WriteLine(head, blanks, text);
    }
  };
  auto cut = [&](const SplitText& text) { return CutText(context, text); };
  for (bool freshText = context.textHints.mayHoldOtherControlBytes;;) {
    const bool formFeed = freshText && HandleFormFeed(state);
    // The margin, then the number prefix when lines are numbered: the line's first
    // listing line only, not the text after a form feed.
    const bool numbered =
        settings.showNumbers && state.numbering.lastNumberedLine != state.numbering.lineNumber;
    std::string_view head = context.lineHead.Continued();
    if (numbered) {
      state.numbering.lastNumberedLine = state.numbering.lineNumber;
      head = context.lineHead.Numbered(state.numbering.lineNumber, kLevelNumber);
    }
    pageEndedInText = false;
    firstOfText = true;
    WriteSegments(Plain(state.line.currentText), head, context.lineHead.Continued(),
                  context.availableWidth, countOnPage, put, cut);
    if (numbered) context.lineHead.CountUp();
    // A form feed ends the page after the whole text before it, unless a page already
    // ended inside that text.
    if (formFeed && !pageEndedInText) page.pageBreak = PageBreakState::kRequested;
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
