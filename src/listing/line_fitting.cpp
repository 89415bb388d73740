#include "listing/line_fitting.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace tav {

CharClasses::CharClasses(const ListingSettings& settings) {
  for (char c : settings.breakAfterChars) flags_[Index(c)] |= kAfter;
  for (char c : settings.breakBeforeChars) flags_[Index(c)] |= kBefore | kIndent;
  flags_[Index('\'')] |= kIndent;
  flags_[Index(' ')] |= kIndent | kSpace;
}

void SplitSegment(ListingContext& context, std::string_view head) {
  LineText& text = context.state.currentText;
  const std::string_view rest = text.Rest();
  const SplitResult split =
      SplitAtBreak({text.Indent(), rest.data(), rest.size()}, context.classes,
                   context.availableWidth, context.settings.lineWidth, context.settings.autoIndent);
  context.output.WriteLine(head, split.blanks, std::string_view(split.text.rest, split.count));
  const std::size_t begin = static_cast<std::size_t>(split.next.rest - text.Data());
  text.Set(split.next.indent, {begin, begin + split.next.size});
  if (!text.Empty()) context.state.moreToPrint = true;
}

}  // namespace tav
