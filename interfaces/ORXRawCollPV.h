// A list of plain pointers, positions 1 to Size(). No references are held.
#pragma once

#include "ORXCompactArray.h"

class ORXRawCollPV {
 public:
  using Compare = int (*)(const void* a, const void* b);

  explicit ORXRawCollPV(int initialCapacity = 0);

  int Size() const { return static_cast<int>(_items.size()); }
  // The pointer at `position`; null outside 1 to Size().
  void* operator[](int position) const {
    if (position < 1 || position > Size()) return nullptr;
    return _items[static_cast<std::size_t>(position - 1)];
  }
  // Replaces the pointer at `position`; outside 1 to Size() nothing happens.
  void Set(int position, void* value);

  void Append(void* value);
  void Append(const ORXRawCollPV& other);
  // Makes room for `count` pointers in all.
  void Reserve(int count);
  // Inserts before `position` (1 to Size() + 1); other positions append.
  void InsertAt(int position, void* value);
  // The first position holding `value`, or 0.
  int Locate(const void* value) const;
  // Removes `position`; answers 1 when it existed, else 0.
  int RemovePosition(int position);
  // Removes the first occurrence of `value`; answers its position, or 0.
  int RemoveValue(const void* value);
  void RemoveAll() { _items.clear(); }
  // Sorts ascending by `compare` (negative, 0, positive). Stable, and safe
  // with comparators that are not a strict ordering (tolerant equality).
  void QuickSort(Compare compare);

  void* const* begin() const { return _items.begin(); }
  void* const* end() const { return _items.end(); }

 private:
  ORXCompactArray<void*> _items;
};
