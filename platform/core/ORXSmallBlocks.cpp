#include "ORXSmallBlocks.h"

#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ORX_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define ORX_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define ORX_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define ORX_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#endif
#endif
#ifndef ORX_POISON
#define ORX_POISON(address, size) ((void)(address), (void)(size))
#define ORX_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace {

constexpr std::size_t Granule = 16;
constexpr std::size_t ClassCount = ORXSmallBlockLimit / Granule;
constexpr std::size_t SlabBytes = std::size_t{1} << 20;

// Size classes of 16, 32, 48 and 64 bytes, each with a list of free blocks
// linked through their first word; new blocks are cut from the newest slab.
struct SmallBlockPool {
  std::mutex mutex;
  void* freeBlocks[ClassCount] = {};
  std::vector<char*> slabs;
  char* next = nullptr;
  char* end = nullptr;
  std::size_t inUse = 0;
};

// Never destroyed, so that lists destroyed at exit can still give back blocks.
SmallBlockPool& Pool() {
  static SmallBlockPool* pool = new SmallBlockPool();
  return *pool;
}

std::size_t ClassOf(std::size_t bytes) { return (bytes + Granule - 1) / Granule - 1; }

// Gives every slab back once the last block has come back.
void ReleaseSlabsWhenUnused(SmallBlockPool& pool) {
  if (pool.inUse != 0) return;
  for (char* slab : pool.slabs) {
    ORX_UNPOISON(slab, SlabBytes);
    ::operator delete(slab);
  }
  pool.slabs.clear();
  for (void*& head : pool.freeBlocks) head = nullptr;
  pool.next = nullptr;
  pool.end = nullptr;
}

}  // namespace

void* ORXAllocateSmallBlock(std::size_t bytes) {
  const std::size_t sizeClass = ClassOf(bytes);
  const std::size_t size = (sizeClass + 1) * Granule;
  SmallBlockPool& pool = Pool();
  const std::lock_guard<std::mutex> lock(pool.mutex);
  if (void* block = pool.freeBlocks[sizeClass]) {
    ORX_UNPOISON(block, size);
    pool.freeBlocks[sizeClass] = *static_cast<void**>(block);
    ++pool.inUse;
    return block;
  }
  if (static_cast<std::size_t>(pool.end - pool.next) < size) {
    pool.slabs.reserve(pool.slabs.size() + 1);
    char* slab = static_cast<char*>(::operator new(SlabBytes));
    pool.slabs.push_back(slab);
    ORX_POISON(slab, SlabBytes);
    pool.next = slab;
    pool.end = slab + SlabBytes;
  }
  void* block = pool.next;
  pool.next += size;
  ORX_UNPOISON(block, size);
  ++pool.inUse;
  return block;
}

void ORXFreeSmallBlock(void* block, std::size_t bytes) {
  if (block == nullptr) return;
  const std::size_t sizeClass = ClassOf(bytes);
  const std::size_t size = (sizeClass + 1) * Granule;
  SmallBlockPool& pool = Pool();
  const std::lock_guard<std::mutex> lock(pool.mutex);
  *static_cast<void**>(block) = pool.freeBlocks[sizeClass];
  pool.freeBlocks[sizeClass] = block;
  ORX_POISON(block, size);
  --pool.inUse;
  ReleaseSlabsWhenUnused(pool);
}

std::size_t ORXSmallBlocksInUse() {
  SmallBlockPool& pool = Pool();
  const std::lock_guard<std::mutex> lock(pool.mutex);
  return pool.inUse;
}
