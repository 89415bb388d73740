// The pages of a whole listing, cut at its form feeds as --pages cuts them, written from the
// rule alone: page 1 runs from the listing's start, every later page from the form feed that
// starts it, each up to the form feed that starts the next; the closing form feed of a
// complete listing goes with its last page. Every form feed of a listing is one of those
// (a form feed of the text is listed as a blank).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "listing/listing_settings.h"

namespace tav::testing {

// The bytes of each page of `whole`, in order; `complete`: it ends with its closing form
// feed.
inline std::vector<std::string> PagesOf(std::string_view whole, bool complete) {
  std::vector<std::size_t> starts = {0};
  for (std::size_t at = whole.find('\f'); at != std::string_view::npos;
       at = whole.find('\f', at + 1)) {
    if (at != 0) starts.push_back(at);
  }
  if (complete && starts.size() > 1) starts.pop_back();
  std::vector<std::string> pages;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : whole.size();
    pages.emplace_back(whole.substr(starts[k], end - starts[k]));
  }
  return pages;
}

// The bytes of the pages of `whole` that `ranges` choose, in the listing's order.
inline std::string ChosenPages(std::string_view whole, bool complete,
                               const std::vector<PageRange>& ranges) {
  std::string chosen;
  const std::vector<std::string> pages = PagesOf(whole, complete);
  for (std::size_t k = 0; k < pages.size(); ++k) {
    const auto number = static_cast<std::int64_t>(k + 1);
    for (const PageRange& range : ranges) {
      if (range.first <= number && number <= range.last) {
        chosen += pages[k];
        break;
      }
    }
  }
  return chosen;
}

}  // namespace tav::testing
