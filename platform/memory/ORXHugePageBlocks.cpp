/*
 * Forwards large-array blocks to the slab source.
 */
#include "ORXHugePageAllocator.h"
#include "ORXSlabSource.h"

// Each header defines this size separately; a mismatch stops the build.
static_assert(ORXHugePageBlocks::HugePageBytes == ORXSlabSource::SlabBytes, "the allocator maps whole slabs");

void* ORXHugePageBlocks::Map(std::size_t bytes) { return ORXSlabSource::Map(bytes); }

void ORXHugePageBlocks::Unmap(void* block, std::size_t bytes) { ORXSlabSource::Unmap(block, bytes); }
