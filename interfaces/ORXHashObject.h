// A table from a key pointer to a value pointer. It holds no references.
// The entries sit in one open-addressed array, so that a lookup takes one
// cache miss and a table of a million entries makes no allocation per entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "ORXCompiler.h"

class ORXHashObject {
 public:
  explicit ORXHashObject(int expectedSize = 0);
  // A copy holds the same entries under a stamp of its own.
  ORXHashObject(const ORXHashObject& other);
  ORXHashObject& operator=(const ORXHashObject& other);
  // A move leaves `other` empty; both get new stamps.
  ORXHashObject(ORXHashObject&& other) noexcept;
  ORXHashObject& operator=(ORXHashObject&& other) noexcept;
  ~ORXHashObject();

  // Stores `value` under `key`, replacing an earlier value of that key.
  // A null key is refused (answers 0); otherwise answers 1.
  int Insert(const void* key, void* value);
  // Stores `value` under `key` unless the key holds a value other than
  // null, in one probe: the same as Insert when Get answers null. Answers
  // the value already held (the table unchanged), or null when `value` went
  // in; a null key is refused and answers null.
  void* InsertIfAbsent(const void* key, void* value);
  // The value of `key`, or null.
  void* Get(const void* key) const;
  // Makes room for `count` entries in all, so that inserting them does not
  // grow the table again.
  void Reserve(int count);
  // Asks the processor for the slot where `key` would be looked for, ahead
  // of a lookup or an insertion that comes soon.
  void Prefetch(const void* key) const {
    if (_slotCount != 0) ORX_PREFETCH_FOR_WRITE(&_slots[HomeOf(key)]);
  }
  // Removes `key`; answers 1 when it was present.
  int Remove(const void* key);
  void RemoveAll();
  int Size() const { return static_cast<int>(_count); }
  // Calls `visit` with every key and value, in no particular order.
  void ForEach(const std::function<void(const void* key, void* value)>& visit) const;

  // A number that changes with every insertion, removal or clearing and is
  // never given to two tables in one process: a reader that saw a stamp
  // knows the table still holds what it read while the stamp is the same.
  std::uint64_t Stamp() const { return _stamp; }

 private:
  // A slot with a null key is free.
  struct Slot {
    const void* key;
    void* value;
  };

  void Restamp();
  // The slot that holds `key`, or the free slot where it would go.
  std::size_t SlotOf(const void* key) const;
  std::size_t HomeOf(const void* key) const;
  // Makes room for `count` entries within the load limit.
  void Grow(std::size_t count);
  Slot& SlotForInsert(const void* key);
  // Sets `slot` to `key` and `value`, counting the key if it is new.
  void Fill(Slot& slot, const void* key, void* value);
  // Gives the slots back and leaves the table empty, without a new stamp.
  void Clear();
  void Swap(ORXHashObject& other) noexcept;

  // 2 to the power of _bits slots, or none.
  Slot* _slots = nullptr;
  std::size_t _slotCount = 0;
  std::size_t _count = 0;
  unsigned _bits = 0;
  std::uint64_t _stamp = 0;
};
