// A list of handles, positions 1 to Size(); each entry holds one reference.
// The handles sit in one block behind a single pointer, with the size and
// capacity in front of them: an empty list is 8 bytes and allocates nothing,
// and a short one takes a pooled small block, since a model holds a list of
// children and of related activities for nearly every activity.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ORXHandle.h"

class ORXListValORXBaseUnknown_var {
 public:
  ORXListValORXBaseUnknown_var() = default;
  ORXListValORXBaseUnknown_var(const ORXListValORXBaseUnknown_var& other);
  ORXListValORXBaseUnknown_var(ORXListValORXBaseUnknown_var&& other) noexcept : _block(other._block) {
    other._block = nullptr;
  }
  ORXListValORXBaseUnknown_var& operator=(const ORXListValORXBaseUnknown_var& other);
  ORXListValORXBaseUnknown_var& operator=(ORXListValORXBaseUnknown_var&& other) noexcept;
  ~ORXListValORXBaseUnknown_var();

  int Size() const { return _block == nullptr ? 0 : static_cast<int>(_block->size); }
  // The handle at `position`; a null handle outside 1 to Size().
  const ORXBaseUnknown_var& operator[](int position) const;
  void Append(const ORXBaseUnknown_var& item);
  // Releases every entry and keeps the storage.
  void RemoveAll();
  // Makes room for `count` entries in all.
  void Reserve(int count);

  const ORXBaseUnknown_var* begin() const { return _block == nullptr ? nullptr : Items(_block); }
  const ORXBaseUnknown_var* end() const { return begin() + Size(); }

 private:
  struct Block {
    std::uint32_t size;
    std::uint32_t capacity;
  };
  static ORXBaseUnknown_var* Items(Block* block) { return reinterpret_cast<ORXBaseUnknown_var*>(block + 1); }
  static const ORXBaseUnknown_var* Items(const Block* block) {
    return reinterpret_cast<const ORXBaseUnknown_var*>(block + 1);
  }
  // Moves the entries into a block of at least `capacity` entries.
  void Regrow(std::size_t capacity);
  // Releases the entries of `block` and gives its storage back.
  static void FreeBlock(Block* block);

  Block* _block = nullptr;
};
