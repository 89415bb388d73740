// Long test texts built from a repeated piece.
#pragma once

#include <string>
#include <string_view>

namespace tav::testing {

// `piece`, `count` times over.
inline std::string Times(std::string_view piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

}  // namespace tav::testing
