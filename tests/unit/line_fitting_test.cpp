// The split's search at every distance back from the width; the cases of single texts are
// rows of split_cases_test.cpp.
#include "listing/line_fitting.h"

#include <gtest/gtest.h>

#include "support/engine_harness.h"

namespace tav::testing {
namespace {

// Prints `text` as its listing lines (PrintSegments); returns them.
std::vector<std::string> Segments(EngineHarness& h, const std::string& text) {
  h.SetText(text);
  auto context = h.Context();
  PrintSegments(context, "");
  return h.Lines();
}

TEST(LineFittingTest, FindsTheOneBlankAtEveryDistanceBackFromTheWidth) {
  // The search looks at several positions at once: a blank anywhere from the width down
  // to just above the indentation run is the cut, with and without a run.
  for (int indent : {0, 12}) {
    // The loop stops at indent + 2, because a blank at indent + 1 would only lengthen the run:
    // with 12 blanks of indentation, column 13 would become the thirteenth.
    for (int blank = 70; blank > indent + 1; --blank) {
      SCOPED_TRACE("indent " + std::to_string(indent) + ", blank at " + std::to_string(blank));
      std::string text = std::string(indent, ' ') + std::string(100 - indent, 'X');
      text[blank - 1] = ' ';
      EngineHarness h;
      auto segments = Segments(h, text);
      // Only a minimum is required: a cut near the start leaves more than one further segment,
      // such as 98 characters after a blank at column 2.
      ASSERT_GE(segments.size(), 2u);
      EXPECT_EQ(segments[0], text.substr(0, blank));
    }
  }
}

TEST(LineFittingTest, FindsTheOneBreakCharacterAtEveryDistanceBackFromTheWidth) {
  // The looks that find the break also tell the side of the cut: after a break-after
  // character, before a break-before one, at every distance back.
  for (const auto& [mark, cutsAfter] : {std::pair{',', true}, std::pair{'(', false}}) {
    for (int indent : {0, 12}) {
      for (int at = 70; at > indent + 1; --at) {
        SCOPED_TRACE(std::string("'") + mark + "' at " + std::to_string(at) + ", indent " +
                     std::to_string(indent));
        std::string text = std::string(indent, ' ') + std::string(100 - indent, 'X');
        text[at - 1] = mark;
        EngineHarness h;
        auto segments = Segments(h, text);
        ASSERT_GE(segments.size(), 2u);
        // For a mark at column 70, the comma ends a segment of 70 characters, while "(" leaves 69
        // and moves to the next line.
        EXPECT_EQ(segments[0], text.substr(0, cutsAfter ? at : at - 1));
      }
    }
  }
}

}  // namespace
}  // namespace tav::testing
