// A list of handles, positions 1 to Size(); each entry holds one reference.
#pragma once

#include <vector>

#include "ORXHandle.h"

class ORXListValORXBaseUnknown_var {
 public:
  ORXListValORXBaseUnknown_var() = default;

  int Size() const { return static_cast<int>(_items.size()); }
  // The handle at `position`; a null handle outside 1 to Size().
  const ORXBaseUnknown_var& operator[](int position) const;
  void Append(const ORXBaseUnknown_var& item) { _items.push_back(item); }
  void RemoveAll() { _items.clear(); }

  std::vector<ORXBaseUnknown_var>::const_iterator begin() const { return _items.begin(); }
  std::vector<ORXBaseUnknown_var>::const_iterator end() const { return _items.end(); }

 private:
  std::vector<ORXBaseUnknown_var> _items;
};
