#include "posix/screen/highlight_looks.h"

namespace tav {
namespace {

constexpr int kGreen = 2;
constexpr int kMagenta = 5;

}  // namespace

bool CanShowClasses(const TerminalCapabilities& caps) {
  return caps.colours >= 8 && !caps.foreground.empty() && !caps.resetLook.empty();
}

HighlightLooks LooksFor(const TerminalCapabilities& caps, bool colours) {
  HighlightLooks looks;
  if (!CanShowClasses(caps)) return looks;
  looks.off = caps.resetLook;
  auto set = [&](Highlight c, std::string on) { looks.on[static_cast<std::size_t>(c)] = on; };
  set(Highlight::kKeyword, caps.bold);
  set(Highlight::kLineNumber, caps.underline);
  if (colours) {
    set(Highlight::kComment, caps.Foreground(kGreen));
    set(Highlight::kString, caps.Foreground(kMagenta));
  }
  // A look the terminal lacks is plain; classes drawn alike share a number, so that the
  // renderer changes nothing between them.
  for (std::size_t c = 0; c < HighlightLooks::kClasses; ++c) {
    std::size_t same = 0;
    while (same < c && looks.on[same] != looks.on[c]) ++same;
    looks.looks[c] =
        looks.on[c].empty() ? 0 : static_cast<std::uint8_t>(same == c ? c : looks.looks[same]);
  }
  return looks;
}

}  // namespace tav
