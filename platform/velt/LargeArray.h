// A vector for the per-point and per-edge arrays of a network. Storage of a
// huge page or more comes from the slab source, aligned to one and marked for
// huge pages, so that filling the arrays of a large network takes one page
// fault per 2 MiB instead of one per 4 KiB. While an ORXVeltStorageScope
// lives, such storage given back is kept for the next request of the same
// size (LargeBlocks).
#pragma once

#include <cstddef>
#include <vector>

#include "ORXHugePageAllocator.h"

namespace velt {

// The slab source's blocks, with the blocks given back kept for reuse while
// a storage scope lives.
struct LargeBlocks {
  // A kept block of exactly `bytes` when there is one, else a new one; throws
  // std::bad_alloc as operator new does.
  static void* Map(std::size_t bytes);
  // Keeps the block while a storage scope lives, else gives it back.
  static void Unmap(void* block, std::size_t bytes) noexcept;
};

template <typename Item>
using LargeArray = std::vector<Item, ORXHugePageAllocator<Item, LargeBlocks>>;

}  // namespace velt
