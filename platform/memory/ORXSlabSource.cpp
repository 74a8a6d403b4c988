#include "ORXSlabSource.h"

#if ORX_SLABS_FROM_SYSTEM
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <vector>

#include "ORXAddressPoisoning.h"

namespace {

constexpr std::size_t Alignment = ORXSlabSource::SlabBytes;

// The mapped length of a block: whole small pages, so that a block that
// ends inside a huge page does not make the system fill all of it.
std::size_t MappedLength(std::size_t bytes) {
#if ORX_SLABS_FROM_SYSTEM
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#else
  constexpr std::size_t page = 4096;
#endif
  return (bytes + page - 1) / page * page;
}

// The length of the blocks mapped and not given back.
std::atomic<std::size_t> mappedBytes{0};

#if ORX_SLABS_FROM_SYSTEM
// Blocks that came from operator new because the system would not map
// memory; Unmap looks there first. Rare, so a plain guarded list.
struct FallbackBlocks {
  std::mutex mutex;
  std::vector<void*> blocks;
};

FallbackBlocks& Fallbacks() {
  static FallbackBlocks* fallbacks = new FallbackBlocks();
  return *fallbacks;
}
#endif

// A zero-filled block from operator new, for a system without mappings or
// one that refused to map.
void* AllocateZeroed(std::size_t length) {
  void* block = ::operator new (length, std::align_val_t{Alignment});
  std::memset(block, 0, length);
  return block;
}

#if ORX_SLABS_FROM_SYSTEM
// A mapping of `length` bytes starting on a multiple of Alignment, or null:
// maps Alignment more than asked and gives back the ends.
void* MapAligned(std::size_t length) {
  const std::size_t padded = length + Alignment;
  void* mapped = mmap(nullptr, padded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + Alignment - 1) & ~(std::uintptr_t{Alignment} - 1);
  if (aligned > start) munmap(mapped, aligned - start);
  const std::uintptr_t tail = aligned + length;
  const std::uintptr_t mappedEnd = start + padded;
  if (mappedEnd > tail) munmap(reinterpret_cast<void*>(tail), mappedEnd - tail);
  return reinterpret_cast<void*>(aligned);
}
#endif

// The block of Map for `bytes` of `length` mapped, its bytes past `bytes`
// poisoned, so that the address sanitizer reports a use past its end.
void* PoisonTail(void* block, std::size_t bytes, std::size_t length) {
  ORX_POISON(static_cast<char*>(block) + bytes, length - bytes);
  return block;
}

}  // namespace

// Maps the block and asks for huge pages once the blocks held pass the
// threshold; a refusal of the advice leaves ordinary pages, and a refused
// mapping, or a system without mappings, falls back to operator new.
void* ORXSlabSource::Map(std::size_t bytes) {
  // A length that would wrap around once rounded and padded is refused.
  if (bytes > std::numeric_limits<std::size_t>::max() / 2) throw std::bad_alloc();
  const std::size_t length = MappedLength(std::max<std::size_t>(bytes, 1));
#if !ORX_SLABS_FROM_SYSTEM
  void* block = AllocateZeroed(length);
  mappedBytes.fetch_add(length, std::memory_order_relaxed);
  return PoisonTail(block, bytes, length);
#else
  if (void* block = MapAligned(length)) {
    const std::size_t held = mappedBytes.fetch_add(length, std::memory_order_relaxed) + length;
#ifdef MADV_HUGEPAGE
    if (held > HugePageThreshold) madvise(block, length, MADV_HUGEPAGE);
#else
    (void)held;
#endif
    return PoisonTail(block, bytes, length);
  }
  void* block = AllocateZeroed(length);
  FallbackBlocks& fallbacks = Fallbacks();
  const std::lock_guard<std::mutex> lock(fallbacks.mutex);
  fallbacks.blocks.push_back(block);
  return PoisonTail(block, bytes, length);
#endif
}

// The whole block is unpoisoned first: the memory may come back from the
// system or the allocator for another use.
void ORXSlabSource::Unmap(void* block, std::size_t bytes) {
  if (block == nullptr) return;
  const std::size_t length = MappedLength(std::max<std::size_t>(bytes, 1));
  ORX_UNPOISON(block, length);
#if !ORX_SLABS_FROM_SYSTEM
  ::operator delete (block, std::align_val_t{Alignment});
  mappedBytes.fetch_sub(length, std::memory_order_relaxed);
#else
  FallbackBlocks& fallbacks = Fallbacks();
  {
    const std::lock_guard<std::mutex> lock(fallbacks.mutex);
    auto found = std::find(fallbacks.blocks.begin(), fallbacks.blocks.end(), block);
    if (found != fallbacks.blocks.end()) {
      fallbacks.blocks.erase(found);
      ::operator delete (block, std::align_val_t{Alignment});
      return;
    }
  }
  munmap(block, length);
  mappedBytes.fetch_sub(length, std::memory_order_relaxed);
#endif
}

std::size_t ORXSlabSource::MappedBytes() { return mappedBytes.load(std::memory_order_relaxed); }
