/*
 * Rounds array blocks up to their pool's size class, so 24 bytes become 32.
 */
#include "ORXCompactArray.h"

#include "ORXSmallBlocks.h"

void* ORXAllocateArrayBlock(std::size_t& bytes) {
  bytes = ORXHeldBlockBytes(bytes);
  return ORXAllocateBlock(bytes);
}

void ORXFreeArrayBlock(void* block, std::size_t bytes) { ORXFreeBlock(block, bytes); }
