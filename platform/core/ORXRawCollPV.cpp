/*
 * Keeps an ordered list of untyped pointers, with positions counted from 1 and 0 meaning not
 * found. Entries are stored and compared as addresses and are not freed here; only the caller's
 * comparator in QuickSort gives them a meaning. A position outside the list is ignored by Set and
 * RemovePosition, while InsertAt appends instead.
 */
#include "ORXRawCollPV.h"

#include <algorithm>
#include <vector>

ORXRawCollPV::ORXRawCollPV(int initialCapacity) {
  if (initialCapacity > 0) _items.reserve(static_cast<std::size_t>(initialCapacity));
}

void ORXRawCollPV::Set(int position, void* value) {
  if (position < 1 || position > Size()) return;
  _items[static_cast<std::size_t>(position - 1)] = value;
}

void ORXRawCollPV::Append(void* value) { _items.push_back(value); }

void ORXRawCollPV::Append(const ORXRawCollPV& other) {
  // Appending the list to itself reads from a copy, since growing _items could move the elements
  // being read.
  if (&other == this) {
    const ORXCompactArray<void*> copy = _items;
    _items.push_back(copy.data(), copy.size());
    return;
  }
  _items.push_back(other._items.data(), other._items.size());
}

void ORXRawCollPV::Reserve(int count) {
  if (count > 0) _items.reserve(static_cast<std::size_t>(count));
}

void ORXRawCollPV::InsertAt(int position, void* value) {
  if (position < 1 || position > Size()) {
    _items.push_back(value);
    return;
  }
  _items.insert(static_cast<std::size_t>(position - 1), value);
}

int ORXRawCollPV::Locate(const void* value) const {
  const auto found = std::find(_items.begin(), _items.end(), value);
  return found == _items.end() ? 0 : static_cast<int>(found - _items.begin()) + 1;
}

int ORXRawCollPV::RemovePosition(int position) {
  if (position < 1 || position > Size()) return 0;
  _items.erase(static_cast<std::size_t>(position - 1));
  return 1;
}

// Removes only the first match and returns the position it had, or 0 when there is none.
int ORXRawCollPV::RemoveValue(const void* value) {
  const int position = Locate(value);
  if (position != 0) RemovePosition(position);
  return position;
}

void ORXRawCollPV::QuickSort(Compare compare) {
  if (compare == nullptr || _items.size() < 2) return;
  // Bottom-up merge sort: every index stays in bounds whatever the
  // comparator answers, and equal elements keep their order.
  std::vector<void*> buffer(_items.size());
  const std::size_t count = _items.size();
  // Runs of `width` sorted elements are merged in pairs. With 5 elements, widths 1, 2 and 4 are
  // used, and std::min cuts the last pair short at `count`.
  for (std::size_t width = 1; width < count; width *= 2) {
    for (std::size_t left = 0; left < count; left += 2 * width) {
      const std::size_t middle = std::min(left + width, count);
      const std::size_t right = std::min(left + 2 * width, count);
      std::size_t a = left;
      std::size_t b = middle;
      std::size_t out = left;
      while (a < middle && b < right) {
        // Only a negative answer takes from the right run; a tie takes the left element, which is
        // what keeps the sort stable.
        buffer[out++] = compare(_items[b], _items[a]) < 0 ? _items[b++] : _items[a++];
      }
      while (a < middle) buffer[out++] = _items[a++];
      while (b < right) buffer[out++] = _items[b++];
    }
    std::copy(buffer.begin(), buffer.end(), _items.begin());
  }
}
