// Blocks of one size cut from 2 MiB slabs of the slab source, for objects of
// which a large model holds millions: no allocator header per block, and one
// page fault per slab where the system gives huge pages. Freed blocks are
// reused first. Once no block is in use, every slab but one goes back to the
// system; the one kept spares a loop that makes and drops a single block
// from mapping a slab each time.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

class ORXFixedBlockPool {
 public:
  // Blocks of `blockBytes` (at least 1, at most a slab) rounded up to a
  // multiple of `alignment` (a power of two, at least 8 and at most 4096).
  ORXFixedBlockPool(std::size_t blockBytes, std::size_t alignment);
  ORXFixedBlockPool(const ORXFixedBlockPool&) = delete;
  ORXFixedBlockPool& operator=(const ORXFixedBlockPool&) = delete;
  // Gives back every slab; no block may be in use any more.
  ~ORXFixedBlockPool();

  // A block of BlockBytes() bytes; its contents are not set.
  void* Allocate();
  // Gives back a block of Allocate; nothing for null.
  void Free(void* block);

  std::size_t BlockBytes() const { return _blockBytes; }
  // The number of blocks in use and of slabs held, for tests.
  std::size_t InUse() const;
  std::size_t SlabCount() const;

 private:
  // Gives back every slab but the first once no block is in use, and makes
  // the first one fresh again.
  void KeepOneSlabWhenUnused();

  // Taken around every operation: a pool is shared by the process, but is
  // almost never used from two threads at once, so a flag is cheaper than
  // a mutex.
  mutable std::atomic_flag _busy;
  std::size_t _blockBytes;
  // Free blocks, linked through their first word.
  void* _freeBlocks = nullptr;
  // New blocks are cut from the newest slab between these two.
  char* _next = nullptr;
  char* _end = nullptr;
  std::vector<char*> _slabs;
  std::size_t _inUse = 0;
};
