// Blocks of at most 128 bytes from pools shared by the process, without the
// allocator's own header and minimum: the storage of short lists, of which
// a large model holds millions. Each size class keeps its slabs while any of
// its blocks is in use, and one slab after that.
#pragma once

#include <cstddef>

constexpr std::size_t ORXSmallBlockLimit = 128;

// A block of at least `bytes` (1 to ORXSmallBlockLimit) bytes, aligned to 16.
void* ORXAllocateSmallBlock(std::size_t bytes);
// Gives back a block of ORXAllocateSmallBlock with the same `bytes`.
void ORXFreeSmallBlock(void* block, std::size_t bytes);
// The number of blocks in use, for tests.
std::size_t ORXSmallBlocksInUse();
