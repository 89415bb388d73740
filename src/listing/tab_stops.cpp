#include "listing/tab_stops.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "text/control_bytes.h"
#include "text/text_room.h"
#include "text/utf8_columns.h"

namespace tav {
namespace {

// The column a piece of text without tabs reaches from `column`: display columns in a
// UTF-8 file, measured as the split measures them, else bytes.
std::size_t ColumnAfter(std::string_view piece, std::size_t column, bool utf8) {
  if (!utf8) return column + piece.size();
  constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max();
  return static_cast<std::size_t>(
      ReachUtf8Columns(piece, static_cast<std::int64_t>(column), kNoLimit).columns);
}

}  // namespace

SplitText ExpandTabStopsOf(std::string_view line, std::size_t stops, bool utf8, std::string& out) {
  std::size_t run = 0;
  std::size_t indent = 0;
  for (; run < line.size() && (line[run] == ' ' || line[run] == kTab); ++run) {
    indent += line[run] == ' ' ? 1 : BlanksToStop(run, line.size(), indent, stops);
  }
  const std::string_view rest = line.substr(run);
  std::size_t tab = rest.find(kTab);
  if (tab == std::string_view::npos) return {indent, rest.data(), rest.size()};
  // Room for every byte being a tab, made once for the longest line.
  const std::size_t room = rest.size() * stops + kTextRoom;
  if (out.size() < room) out.resize(room);
  char* to = out.data();
  std::size_t column = indent;
  std::size_t copied = 0;
  for (; tab != std::string_view::npos; tab = rest.find(kTab, copied)) {
    const std::string_view piece = rest.substr(copied, tab - copied);
    to = std::copy(piece.begin(), piece.end(), to);
    column = ColumnAfter(piece, column, utf8);
    copied = tab + 1;
    const std::size_t blanks = BlanksToStop(run + tab, line.size(), column, stops);
    to = std::fill_n(to, blanks, ' ');
    column += blanks;
  }
  to = std::copy(rest.begin() + static_cast<std::ptrdiff_t>(copied), rest.end(), to);
  return {indent, out.data(), static_cast<std::size_t>(to - out.data())};
}

}  // namespace tav
