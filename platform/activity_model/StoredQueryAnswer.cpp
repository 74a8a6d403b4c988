#include "StoredQueryAnswer.h"

#include <cstring>
#include <new>

#include "ORXSmallBlocks.h"

// The old block ends up in the local and is freed on return, when this answer already holds the
// new one. Assigning an answer to itself gives it its own block back.
StoredQueryAnswer& StoredQueryAnswer::operator=(StoredQueryAnswer&& other) noexcept {
  StoredQueryAnswer taken(static_cast<StoredQueryAnswer&&>(other));
  Block* block = _block;
  _block = taken._block;
  taken._block = block;
  return *this;
}

std::size_t StoredQueryAnswer::BlockBytes(std::size_t capacity) {
  return sizeof(Block) + capacity * (sizeof(VKTRelatedEntry) + sizeof(double) + sizeof(int));
}

void StoredQueryAnswer::Reserve(std::size_t count) {
  if (count == 0) return;
  if (_block == nullptr || count > _block->capacity) Regrow(count);
}

// Capacity applies to each list separately: at capacity 2, a third delay doubles it to 4 for all
// three lists.
void StoredQueryAnswer::MakeRoomAfter(std::uint32_t count) {
  if (_block != nullptr && count < _block->capacity) return;
  const std::size_t capacity = _block == nullptr ? 0 : _block->capacity;
  const std::size_t grown = capacity == 0 ? 1 : 2 * capacity;
  Regrow(grown > count ? grown : count + 1);
}

void StoredQueryAnswer::AppendRelated(ORXBaseUnknown* object, VKTLinkSlot* slot) {
  MakeRoomAfter(RelatedCount());
  // The reference is taken once there is room, so a growth that throws leaves no extra count
  // behind.
  if (object != nullptr) object->AddRef();
  RelatedOf(_block)[_block->relatedCount++] = VKTRelatedEntry{object, slot};
}

void StoredQueryAnswer::AppendDelay(double delay) {
  MakeRoomAfter(DelayCount());
  DelaysOf(_block)[_block->delayCount++] = delay;
}

void StoredQueryAnswer::AppendMode(int mode) {
  MakeRoomAfter(ModeCount());
  ModesOf(_block)[_block->modeCount++] = mode;
}

ORXListValORXBaseUnknown_var StoredQueryAnswer::Handles() const {
  ORXListValORXBaseUnknown_var handles;
  const int count = RelatedCount();
  if (count == 0) return handles;
  handles.Reserve(count);
  const VKTRelatedEntry* related = RelatedOf(_block);
  for (int index = 0; index < count; ++index) handles.Append(ORXBaseUnknown_var(related[index].object));
  return handles;
}

// Small blocks come from the shared pool, filled up to their size class;
// larger ones from the allocator.
void StoredQueryAnswer::Regrow(std::size_t capacity) {
  const std::size_t bytes = ORXHeldBlockBytes(BlockBytes(capacity));
  if (bytes <= ORXSmallBlockLimit) capacity = (bytes - sizeof(Block)) / (BlockBytes(1) - sizeof(Block));
  auto* block = static_cast<Block*>(ORXAllocateBlock(bytes));
  block->relatedCount = 0;
  block->delayCount = 0;
  block->modeCount = 0;
  block->capacity = static_cast<std::uint32_t>(capacity);
  if (_block != nullptr) {
    block->relatedCount = _block->relatedCount;
    block->delayCount = _block->delayCount;
    block->modeCount = _block->modeCount;
    std::memcpy(RelatedOf(block), RelatedOf(_block), _block->relatedCount * sizeof(VKTRelatedEntry));
    std::memcpy(DelaysOf(block), DelaysOf(_block), _block->delayCount * sizeof(double));
    std::memcpy(ModesOf(block), ModesOf(_block), _block->modeCount * sizeof(int));
    // The references move with the entries.
    _block->relatedCount = 0;
  }
  Free(_block);
  _block = block;
}

void StoredQueryAnswer::Free(Block* block) {
  if (block == nullptr) return;
  const VKTRelatedEntry* related = RelatedOf(block);
  for (std::uint32_t index = 0; index < block->relatedCount; ++index)
    if (related[index].object != nullptr) related[index].object->Release();
  ORXFreeBlock(block, ORXHeldBlockBytes(BlockBytes(block->capacity)));
}
