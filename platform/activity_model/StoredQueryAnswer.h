// What one precedence query of a reference activity answers: the objects it
// names, each with one reference held and with its link slot beside it, and
// the delays and modes it hands back. All three lists share one block behind
// one pointer, a pooled small block for the one or two entries most queries
// have. The references are released first to last.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ORXListValORXBaseUnknown_var.h"
#include "VKTITimedRelations.h"

class StoredQueryAnswer {
 public:
  StoredQueryAnswer() = default;
  StoredQueryAnswer(const StoredQueryAnswer&) = delete;
  StoredQueryAnswer& operator=(const StoredQueryAnswer&) = delete;
  StoredQueryAnswer(StoredQueryAnswer&& other) noexcept : _block(other._block) { other._block = nullptr; }
  StoredQueryAnswer& operator=(StoredQueryAnswer&& other) noexcept;
  ~StoredQueryAnswer() {
    // Emptied first, so that a release that reads this answer finds it empty.
    Block* block = _block;
    _block = nullptr;
    Free(block);
  }

  // Makes room for `count` entries in each of the three lists.
  void Reserve(std::size_t count);
  // Appends `object` (null is kept as an entry) with one reference of the answer's own.
  void AppendRelated(ORXBaseUnknown* object, VKTLinkSlot* slot);
  void AppendDelay(double delay);
  void AppendMode(int mode);

  int RelatedCount() const { return _block == nullptr ? 0 : static_cast<int>(_block->relatedCount); }
  int DelayCount() const { return _block == nullptr ? 0 : static_cast<int>(_block->delayCount); }
  int ModeCount() const { return _block == nullptr ? 0 : static_cast<int>(_block->modeCount); }
  const VKTRelatedEntry* Related() const { return _block == nullptr ? nullptr : RelatedOf(_block); }
  const double* Delays() const { return _block == nullptr ? nullptr : DelaysOf(_block); }
  const int* Modes() const { return _block == nullptr ? nullptr : ModesOf(_block); }
  // The related objects as a list of handles, as a query answers them.
  ORXListValORXBaseUnknown_var Handles() const;

 private:
  // The counts, then `capacity` related entries, delays and modes in turn.
  struct Block {
    std::uint32_t relatedCount;
    std::uint32_t delayCount;
    std::uint32_t modeCount;
    std::uint32_t capacity;
  };
  static_assert(sizeof(Block) % alignof(VKTRelatedEntry) == 0);

  static VKTRelatedEntry* RelatedOf(Block* block) { return reinterpret_cast<VKTRelatedEntry*>(block + 1); }
  static const VKTRelatedEntry* RelatedOf(const Block* block) {
    return reinterpret_cast<const VKTRelatedEntry*>(block + 1);
  }
  static double* DelaysOf(Block* block) { return reinterpret_cast<double*>(RelatedOf(block) + block->capacity); }
  static const double* DelaysOf(const Block* block) {
    return reinterpret_cast<const double*>(RelatedOf(block) + block->capacity);
  }
  static int* ModesOf(Block* block) { return reinterpret_cast<int*>(DelaysOf(block) + block->capacity); }
  static const int* ModesOf(const Block* block) {
    return reinterpret_cast<const int*>(DelaysOf(block) + block->capacity);
  }
  static std::size_t BlockBytes(std::size_t capacity);

  // Makes room for one more entry in a list that holds `count`.
  void MakeRoomAfter(std::uint32_t count);
  // Moves the three lists into a block of at least `capacity` entries each.
  void Regrow(std::size_t capacity);
  // Releases the related objects of `block` first to last and gives its storage back.
  static void Free(Block* block);

  Block* _block = nullptr;
};
