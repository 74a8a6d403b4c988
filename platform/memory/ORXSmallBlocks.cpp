#include "ORXSmallBlocks.h"

#include <array>

#include "ORXFixedBlockPool.h"

namespace {

constexpr std::size_t Granule = 16;
constexpr std::size_t ClassCount = ORXSmallBlockLimit / Granule;

// One pool per size class of 16, 32, ... 128 bytes.
struct SmallBlockPools {
  std::array<ORXFixedBlockPool*, ClassCount> bySizeClass;
  SmallBlockPools() {
    for (std::size_t sizeClass = 0; sizeClass < ClassCount; ++sizeClass)
      bySizeClass[sizeClass] = new ORXFixedBlockPool((sizeClass + 1) * Granule, Granule);
  }
};

// Never destroyed, so that lists destroyed at exit can still give back blocks.
ORXFixedBlockPool& PoolOf(std::size_t bytes) {
  static SmallBlockPools* pools = new SmallBlockPools();
  return *pools->bySizeClass[(bytes + Granule - 1) / Granule - 1];
}

}  // namespace

void* ORXAllocateSmallBlock(std::size_t bytes) { return PoolOf(bytes).Allocate(); }

void ORXFreeSmallBlock(void* block, std::size_t bytes) {
  if (block == nullptr) return;
  PoolOf(bytes).Free(block);
}

std::size_t ORXSmallBlocksInUse() {
  std::size_t inUse = 0;
  for (std::size_t bytes = Granule; bytes <= ORXSmallBlockLimit; bytes += Granule) inUse += PoolOf(bytes).InUse();
  return inUse;
}
