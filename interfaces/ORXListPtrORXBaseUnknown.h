// A list of plain component pointers, positions 1 to Size(). It holds no
// references: its owner decides what the pointers mean.
#pragma once

#include <vector>

class ORXBaseUnknown;

class ORXListPtrORXBaseUnknown {
 public:
  explicit ORXListPtrORXBaseUnknown(int initialCapacity = 0) {
    if (initialCapacity > 0) _items.reserve(static_cast<std::size_t>(initialCapacity));
  }

  int Size() const { return static_cast<int>(_items.size()); }
  // The pointer at `position`; null outside 1 to Size().
  ORXBaseUnknown* operator[](int position) const {
    return position >= 1 && position <= Size() ? _items[static_cast<std::size_t>(position - 1)] : nullptr;
  }
  void Append(ORXBaseUnknown* item) { _items.push_back(item); }
  void RemoveAll() { _items.clear(); }

 private:
  std::vector<ORXBaseUnknown*> _items;
};
