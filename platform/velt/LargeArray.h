// A vector for the per-point and per-edge arrays of a network. Storage of a
// huge page or more is aligned to one and marked for huge pages, so that
// filling the arrays of a large network takes one page fault per 2 MiB
// instead of one per 4 KiB; where the system refuses, the pages stay small.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <new>
#include <vector>

namespace velt {

template <typename Item>
class HugePageAllocator {
 public:
  using value_type = Item;
  static constexpr std::size_t kHugePageBytes = std::size_t{1} << 21;

  HugePageAllocator() = default;
  template <typename Other>
  HugePageAllocator(const HugePageAllocator<Other>& /*other*/) {}

  Item* allocate(std::size_t count) {
    const std::size_t bytes = count * sizeof(Item);
    if (bytes < kHugePageBytes) return static_cast<Item*>(::operator new(bytes));
    void* storage = ::operator new(bytes, std::align_val_t{kHugePageBytes});
#ifdef MADV_HUGEPAGE
    madvise(storage, bytes, MADV_HUGEPAGE);
#endif
    return static_cast<Item*>(storage);
  }

  void deallocate(Item* storage, std::size_t count) {
    const std::size_t bytes = count * sizeof(Item);
    if (bytes < kHugePageBytes) {
      ::operator delete(storage, bytes);
      return;
    }
    ::operator delete(storage, bytes, std::align_val_t{kHugePageBytes});
  }

  template <typename Other>
  bool operator==(const HugePageAllocator<Other>& /*other*/) const {
    return true;
  }
};

template <typename Item>
using LargeArray = std::vector<Item, HugePageAllocator<Item>>;

}  // namespace velt
