// A table from a key pointer to a value pointer. It holds no references.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>

class ORXHashObject {
 public:
  explicit ORXHashObject(int expectedSize = 0);
  // A copy holds the same entries under a stamp of its own.
  ORXHashObject(const ORXHashObject& other);
  ORXHashObject& operator=(const ORXHashObject& other);
  // A move leaves `other` empty; both get new stamps.
  ORXHashObject(ORXHashObject&& other) noexcept;
  ORXHashObject& operator=(ORXHashObject&& other) noexcept;

  // Stores `value` under `key`, replacing an earlier value of that key.
  // A null key is refused (answers 0); otherwise answers 1.
  int Insert(const void* key, void* value);
  // The value of `key`, or null.
  void* Get(const void* key) const;
  // Removes `key`; answers 1 when it was present.
  int Remove(const void* key);
  void RemoveAll();
  int Size() const { return static_cast<int>(_entries.size()); }
  // Calls `visit` with every key and value, in no particular order.
  void ForEach(const std::function<void(const void* key, void* value)>& visit) const;

  // A number that changes with every insertion, removal or clearing and is
  // never given to two tables in one process: a reader that saw a stamp
  // knows the table still holds what it read while the stamp is the same.
  std::uint64_t Stamp() const { return _stamp; }

 private:
  void Restamp();

  std::unordered_map<const void*, void*> _entries;
  std::uint64_t _stamp = 0;
};
