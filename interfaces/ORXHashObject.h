// A table from a key pointer to a value pointer. It holds no references.
#pragma once

#include <functional>
#include <unordered_map>

class ORXHashObject {
 public:
  explicit ORXHashObject(int expectedSize = 0);

  // Stores `value` under `key`, replacing an earlier value of that key.
  // A null key is refused (answers 0); otherwise answers 1.
  int Insert(const void* key, void* value);
  // The value of `key`, or null.
  void* Get(const void* key) const;
  // Removes `key`; answers 1 when it was present.
  int Remove(const void* key);
  void RemoveAll() { _entries.clear(); }
  int Size() const { return static_cast<int>(_entries.size()); }
  // Calls `visit` with every key and value, in no particular order.
  void ForEach(const std::function<void(const void* key, void* value)>& visit) const;

 private:
  std::unordered_map<const void*, void*> _entries;
};
