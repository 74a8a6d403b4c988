// Large, zero-filled blocks of memory straight from the system, aligned to
// 2 MiB and, once the process holds more than HugePageThreshold bytes of
// them, marked for huge pages, so that the pools and large arrays of a big
// model take one page fault per 2 MiB instead of one per 4 KiB, while a
// small model keeps to the few small pages it touches. Where the system
// refuses huge pages, the blocks are ordinary memory; without the system's
// mappings (or with ORX_PORTABLE) they come zero-filled from operator new.
#pragma once

#include <cstddef>

#if !defined(ORX_PORTABLE) && defined(__has_include)
#if __has_include(<sys/mman.h>) && __has_include(<unistd.h>)
#define ORX_SLABS_FROM_SYSTEM 1
#endif
#endif
#ifndef ORX_SLABS_FROM_SYSTEM
#define ORX_SLABS_FROM_SYSTEM 0
#endif

class ORXSlabSource {
 public:
  // The size and alignment of a huge page, and of every slab of the pools.
  static constexpr std::size_t SlabBytes = std::size_t{1} << 21;
  static constexpr std::size_t HugePageThreshold = std::size_t{32} << 20;
  // Whether the blocks are mapped from the system and may get huge pages.
  static constexpr bool FromSystem = ORX_SLABS_FROM_SYSTEM;

  // A block of at least `bytes` bytes (more than 0), aligned to SlabBytes
  // and zero-filled; throws std::bad_alloc as operator new does when the
  // system has no memory left.
  static void* Map(std::size_t bytes);
  // Gives back a block of Map with the same `bytes`; nothing for null.
  static void Unmap(void* block, std::size_t bytes);
  // The bytes of the blocks mapped and not yet given back, for tests.
  static std::size_t MappedBytes();
};
