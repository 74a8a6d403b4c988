// Lists of plain values (doubles, ints), positions 1 to Size().
#pragma once

#include "ORXCompactArray.h"

template <class T>
class ORXRawColl {
 public:
  explicit ORXRawColl(int initialCapacity = 0) {
    if (initialCapacity > 0) _items.reserve(static_cast<std::size_t>(initialCapacity));
  }

  int Size() const { return static_cast<int>(_items.size()); }
  // The value at `position`; T() outside 1 to Size().
  T operator[](int position) const { return InRange(position) ? _items[static_cast<std::size_t>(position - 1)] : T(); }
  void Set(int position, T value) {
    if (InRange(position)) _items[static_cast<std::size_t>(position - 1)] = value;
  }
  void Append(T value) { _items.push_back(value); }
  // Makes room for `count` values in all.
  void Reserve(int count) {
    if (count > 0) _items.reserve(static_cast<std::size_t>(count));
  }
  // Removes `position`; answers 1 when it existed, else 0.
  int RemovePosition(int position) {
    if (!InRange(position)) return 0;
    _items.erase(static_cast<std::size_t>(position - 1));
    return 1;
  }
  void RemoveAll() { _items.clear(); }
  const T* begin() const { return _items.begin(); }
  const T* end() const { return _items.end(); }

 private:
  bool InRange(int position) const { return position >= 1 && position <= Size(); }

  ORXCompactArray<T> _items;
};

using ORXRawColldouble = ORXRawColl<double>;
using ORXRawCollint = ORXRawColl<int>;
