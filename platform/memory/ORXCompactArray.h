// A growable array of plain values held through one pointer: an empty array
// that never grew costs 8 bytes and no allocation, and a grown one keeps its
// size and capacity in front of its values in the same block. The lists of
// the component model use it, since most of them stay empty or small.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

// The storage of the arrays: a block of at least `bytes` bytes, aligned to 8,
// which answers in `bytes` what the block holds (a small block fills its size
// class of the shared pools).
void* ORXAllocateArrayBlock(std::size_t& bytes);
// Gives back a block of ORXAllocateArrayBlock with the bytes it answered.
void ORXFreeArrayBlock(void* block, std::size_t bytes);

template <class T>
class ORXCompactArray {
  static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= 8,
                "values are moved with memcpy and stored after an 8-byte header");

 public:
  ORXCompactArray() = default;
  ORXCompactArray(const ORXCompactArray& other) { CopyFrom(other); }
  ORXCompactArray(ORXCompactArray&& other) noexcept : _block(other._block) { other._block = nullptr; }
  ORXCompactArray& operator=(const ORXCompactArray& other) {
    if (&other == this) return *this;
    ORXCompactArray copy(other);
    Swap(copy);
    return *this;
  }
  ORXCompactArray& operator=(ORXCompactArray&& other) noexcept {
    ORXCompactArray taken(static_cast<ORXCompactArray&&>(other));
    Swap(taken);
    return *this;
  }
  ~ORXCompactArray() { FreeBlock(_block); }

  std::size_t size() const { return _block == nullptr ? 0 : _block->size; }
  bool empty() const { return size() == 0; }
  std::size_t capacity() const { return _block == nullptr ? 0 : _block->capacity; }
  T* data() { return _block == nullptr ? nullptr : Values(_block); }
  const T* data() const { return _block == nullptr ? nullptr : Values(_block); }
  T* begin() { return data(); }
  T* end() { return data() + size(); }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size(); }
  T& operator[](std::size_t index) { return data()[index]; }
  const T& operator[](std::size_t index) const { return data()[index]; }

  // Makes room for `count` values in all without moving them again.
  void reserve(std::size_t count) {
    if (count > capacity()) Regrow(count);
  }
  void push_back(T value) {
    const std::size_t count = size();
    if (count == capacity()) Regrow(NextCapacity(count + 1));
    Values(_block)[count] = value;
    ++_block->size;
  }
  void push_back(const T* first, std::size_t count) {
    if (count == 0) return;
    const std::size_t oldSize = size();
    if (oldSize + count > capacity()) Regrow(NextCapacity(oldSize + count));
    std::memmove(Values(_block) + oldSize, first, count * sizeof(T));
    _block->size += static_cast<std::uint32_t>(count);
  }
  // Inserts `value` before `index` (0 to size()).
  void insert(std::size_t index, T value) {
    const std::size_t count = size();
    if (count == capacity()) Regrow(NextCapacity(count + 1));
    T* values = Values(_block);
    std::memmove(values + index + 1, values + index, (count - index) * sizeof(T));
    values[index] = value;
    ++_block->size;
  }
  void erase(std::size_t index) {
    T* values = Values(_block);
    std::memmove(values + index, values + index + 1, (size() - index - 1) * sizeof(T));
    --_block->size;
  }
  // Empties the array and keeps its storage.
  void clear() {
    if (_block != nullptr) _block->size = 0;
  }
  void Swap(ORXCompactArray& other) noexcept {
    Block* block = _block;
    _block = other._block;
    other._block = block;
  }

 private:
  struct Block {
    std::uint32_t size;
    std::uint32_t capacity;
  };
  static_assert(sizeof(Block) == 8);

  static T* Values(Block* block) { return reinterpret_cast<T*>(block + 1); }
  static const T* Values(const Block* block) { return reinterpret_cast<const T*>(block + 1); }

  static std::size_t BlockBytes(std::size_t capacity) { return sizeof(Block) + capacity * sizeof(T); }
  // Doubles the capacity, at least to `needed`.
  std::size_t NextCapacity(std::size_t needed) const {
    const std::size_t grown = capacity() == 0 ? 1 : 2 * capacity();
    return grown < needed ? needed : grown;
  }
  // The block is filled up to what it holds.
  void Regrow(std::size_t newCapacity) {
    std::size_t bytes = BlockBytes(newCapacity);
    void* memory = ORXAllocateArrayBlock(bytes);
    newCapacity = (bytes - sizeof(Block)) / sizeof(T);
    auto* block = static_cast<Block*>(memory);
    block->size = static_cast<std::uint32_t>(size());
    block->capacity = static_cast<std::uint32_t>(newCapacity);
    if (_block != nullptr) std::memcpy(Values(block), Values(_block), size() * sizeof(T));
    FreeBlock(_block);
    _block = block;
  }
  static void FreeBlock(Block* block) {
    if (block == nullptr) return;
    ORXFreeArrayBlock(block, BlockBytes(block->capacity));
  }
  void CopyFrom(const ORXCompactArray& other) {
    if (other.empty()) return;
    Regrow(other.size());
    std::memcpy(Values(_block), Values(other._block), other.size() * sizeof(T));
    _block->size = other._block->size;
  }

  Block* _block = nullptr;
};
