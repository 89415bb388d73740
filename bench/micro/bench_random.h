// The benchmarks' generated text comes from one small generator (xorshift), seeded by
// each benchmark, so every run times the same text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tav {

class BenchRandom {
 public:
  explicit BenchRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Below(std::uint64_t n) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_ % n;
  }
  template <std::size_t N>
  std::string_view Pick(const std::string_view (&items)[N]) {
    return items[Below(N)];
  }

 private:
  std::uint64_t state_;
};

}  // namespace tav
