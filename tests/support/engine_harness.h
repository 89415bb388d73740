// Runs engine routines on a text with fakes, collecting the listing as lines.
#pragma once

#include <string>
#include <vector>

#include "listing/listing_context.h"
#include "support/fakes.h"

namespace tav::testing {

struct EngineHarness {
  ListingSettings settings;
  ListingState state;
  std::string listing;
  CollectingChannel channel{listing};
  RecordingConsole console;

  // The context is made per call, so that settings changed by a test take effect.
  ListingContext Context() { return ListingContext(settings, state, channel, console); }
  void SetText(std::string_view text) { state.line.currentText.Assign(text); }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::string line;
    for (char c : listing) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
  }
};

}  // namespace tav::testing
