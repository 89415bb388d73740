// The blocks the hot path reads into and writes from, each starting on a page boundary.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace tav {

// A block's start is fixed, not wherever the heap's earlier allocations leave it: the
// kernel copies a read into a block that starts 16 bytes into a cache line about a third
// slower on some processors (a 50 MiB listing went from 45 to 61 ms when a console text
// grew by a few bytes before the reader's block was allocated).
inline constexpr std::size_t kBlockAlignment = 4096;

struct AlignedBlockDelete {
  void operator()(char* block) const {
    ::operator delete[](block, std::align_val_t{kBlockAlignment});
  }
};
using AlignedBlock = std::unique_ptr<char[], AlignedBlockDelete>;

// `size` bytes, all zero.
inline AlignedBlock MakeAlignedBlock(std::size_t size) {
  return AlignedBlock(new (std::align_val_t{kBlockAlignment}) char[size]());
}
// `size` bytes of no set value, for a block always written before it is read.
inline AlignedBlock MakeAlignedBlockForOverwrite(std::size_t size) {
  return AlignedBlock(new (std::align_val_t{kBlockAlignment}) char[size]);
}

}  // namespace tav
