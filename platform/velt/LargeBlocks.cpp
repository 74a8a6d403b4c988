#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <mutex>
#include <utility>
#include <vector>

#include "LargeArray.h"
#include "ORXVeltManager.h"

namespace velt {

namespace {

// The blocks given back while a scope lives, and how many scopes live.
struct KeptBlocks {
  std::mutex mutex;
  std::vector<std::pair<void*, std::size_t>> blocks;
  int scopes = 0;
};

KeptBlocks& Kept() {
  static KeptBlocks* kept = new KeptBlocks();
  return *kept;
}

// Whole small pages: a block that ends inside a huge page keeps small pages
// for its tail rather than filling all of it.
std::size_t MappedLength(std::size_t bytes) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

// Maps a huge page more than asked and gives back the ends, so that the
// block starts on a huge page; straight from the system, so that the huge
// pages never hold the allocator's small objects.
void* MapAligned(std::size_t bytes) {
  const std::size_t length = MappedLength(bytes);
  const std::size_t padded = length + LargeBlocks::kHugePageBytes;
  void* mapped = mmap(nullptr, padded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + LargeBlocks::kHugePageBytes - 1) & ~(LargeBlocks::kHugePageBytes - 1);
  if (aligned > start) munmap(mapped, aligned - start);
  const std::uintptr_t end = aligned + length;
  if (start + padded > end) munmap(reinterpret_cast<void*>(end), start + padded - end);
#ifdef MADV_HUGEPAGE
  madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<void*>(aligned);
}

void Free(void* block, std::size_t bytes) { munmap(block, MappedLength(bytes)); }

}  // namespace

void* LargeBlocks::take(std::size_t bytes) {
  {
    KeptBlocks& kept = Kept();
    const std::lock_guard<std::mutex> lock(kept.mutex);
    const auto found = std::find_if(kept.blocks.begin(), kept.blocks.end(),
                                    [bytes](const auto& block) { return block.second == bytes; });
    if (found != kept.blocks.end()) {
      void* block = found->first;
      kept.blocks.erase(found);
      return block;
    }
  }
  return MapAligned(bytes);
}

void LargeBlocks::give(void* block, std::size_t bytes) noexcept {
  KeptBlocks& kept = Kept();
  {
    const std::lock_guard<std::mutex> lock(kept.mutex);
    if (kept.scopes > 0) {
      try {
        kept.blocks.emplace_back(block, bytes);
        return;
      } catch (const std::bad_alloc&) {
        // Without room to note it, the block goes back to the system.
      }
    }
  }
  Free(block, bytes);
}

}  // namespace velt

ORXVeltStorageScope::ORXVeltStorageScope() {
  velt::KeptBlocks& kept = velt::Kept();
  const std::lock_guard<std::mutex> lock(kept.mutex);
  ++kept.scopes;
}

ORXVeltStorageScope::~ORXVeltStorageScope() {
  velt::KeptBlocks& kept = velt::Kept();
  std::vector<std::pair<void*, std::size_t>> released;
  {
    const std::lock_guard<std::mutex> lock(kept.mutex);
    if (--kept.scopes > 0) return;
    released.swap(kept.blocks);
  }
  for (const auto& [block, bytes] : released) velt::Free(block, bytes);
}
