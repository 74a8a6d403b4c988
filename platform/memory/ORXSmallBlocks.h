// Blocks of at most 128 bytes from pools shared by the process, without the
// allocator's own header and minimum: the storage of short lists, of which
// a large model holds millions. Each size class keeps its slabs while any of
// its blocks is in use, and one slab after that.
#pragma once

#include <cstddef>
#include <new>

constexpr std::size_t ORXSmallBlockLimit = 128;

// A block of at least `bytes` (1 to ORXSmallBlockLimit) bytes, aligned to 16.
void* ORXAllocateSmallBlock(std::size_t bytes);
// Gives back a block of ORXAllocateSmallBlock with the same `bytes`.
void ORXFreeSmallBlock(void* block, std::size_t bytes);

// The bytes a block of `bytes` holds: a small block fills its size class.
inline std::size_t ORXHeldBlockBytes(std::size_t bytes) {
  return bytes <= ORXSmallBlockLimit ? (bytes + 15) / 16 * 16 : bytes;
}
// A block of `bytes` from the pools when it is small, else from the allocator.
inline void* ORXAllocateBlock(std::size_t bytes) {
  return bytes <= ORXSmallBlockLimit ? ORXAllocateSmallBlock(bytes) : ::operator new(bytes);
}
// Gives back a block of ORXAllocateBlock with the same `bytes`.
inline void ORXFreeBlock(void* block, std::size_t bytes) {
  if (bytes <= ORXSmallBlockLimit) {
    ORXFreeSmallBlock(block, bytes);
    return;
  }
  ::operator delete(block);
}
// The number of blocks in use, for tests.
std::size_t ORXSmallBlocksInUse();
