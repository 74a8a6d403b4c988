// A vector for the per-point and per-edge arrays of a network. Storage of a
// huge page or more is aligned to one and marked for huge pages, so that
// filling the arrays of a large network takes one page fault per 2 MiB
// instead of one per 4 KiB; where the system refuses, the pages stay small.
// While an ORXVeltStorageScope lives, such storage given back is kept for the
// next request of the same size (LargeBlocks).
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace velt {

// Blocks of at least a huge page, aligned to one and marked for huge pages.
namespace LargeBlocks {
constexpr std::size_t kHugePageBytes = std::size_t{1} << 21;
// A kept block of exactly `bytes` when there is one, else a new one; throws
// std::bad_alloc as operator new does.
void* take(std::size_t bytes);
// Keeps the block while a storage scope lives, else frees it.
void give(void* block, std::size_t bytes) noexcept;
}  // namespace LargeBlocks

template <typename Item>
class HugePageAllocator {
 public:
  using value_type = Item;
  static constexpr std::size_t kHugePageBytes = LargeBlocks::kHugePageBytes;

  HugePageAllocator() = default;
  template <typename Other>
  HugePageAllocator(const HugePageAllocator<Other>& /*other*/) {}

  Item* allocate(std::size_t count) {
    const std::size_t bytes = count * sizeof(Item);
    if (bytes < kHugePageBytes) return static_cast<Item*>(::operator new(bytes));
    return static_cast<Item*>(LargeBlocks::take(bytes));
  }

  void deallocate(Item* storage, std::size_t count) {
    const std::size_t bytes = count * sizeof(Item);
    if (bytes < kHugePageBytes) {
      ::operator delete(storage, bytes);
      return;
    }
    LargeBlocks::give(storage, bytes);
  }

  template <typename Other>
  bool operator==(const HugePageAllocator<Other>& /*other*/) const {
    return true;
  }
};

template <typename Item>
using LargeArray = std::vector<Item, HugePageAllocator<Item>>;

}  // namespace velt
