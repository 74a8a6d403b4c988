/*
 * Recycles large storage blocks by exact byte size, so arrays freed and allocated again while a
 * scope lives skip the slab source. Unmap fills one process-wide list under a mutex, Map takes
 * from it, and the end of the last scope empties it.
 */
#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "LargeArray.h"
#include "ORXSlabSource.h"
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
  // Allocated once and never deleted, so arrays destroyed during static destruction can still lock
  // the mutex.
  static KeptBlocks* kept = new KeptBlocks();
  return *kept;
}

}  // namespace

void* LargeBlocks::Map(std::size_t bytes) {
  {
    KeptBlocks& kept = Kept();
    const std::lock_guard<std::mutex> lock(kept.mutex);
    const auto found = std::find_if(kept.blocks.begin(), kept.blocks.end(),
                                    [bytes](const auto& block) { return block.second == bytes; });
    if (found != kept.blocks.end()) {
      // A reused block still holds its former contents.
      void* block = found->first;
      kept.blocks.erase(found);
      return block;
    }
  }
  return ORXSlabSource::Map(bytes);
}

void LargeBlocks::Unmap(void* block, std::size_t bytes) noexcept {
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
  ORXSlabSource::Unmap(block, bytes);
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
    // Scopes may nest or overlap across threads: with two alive, the first to end leaves the count
    // at 1 and the blocks kept.
    if (--kept.scopes > 0) return;
    // Swapped out under the lock, so the unmapping below runs without blocking other threads.
    released.swap(kept.blocks);
  }
  for (const auto& [block, bytes] : released) ORXSlabSource::Unmap(block, bytes);
}
