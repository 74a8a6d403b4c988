#include "ORXHashObject.h"

#include <atomic>
#include <cstring>
#include <utility>

#include "ORXHugePageAllocator.h"

namespace {

// The source of every table's stamps, so that no two tables, nor one table
// at two moments with different entries, share a stamp.
std::atomic<std::uint64_t> nextStamp{1};

constexpr unsigned SmallestBits = 4;

// The fewest bits whose slots hold `count` entries at most half full.
unsigned BitsFor(std::size_t count) {
  unsigned bits = SmallestBits;
  while ((std::size_t{1} << bits) < 2 * count) ++bits;
  return bits;
}

}  // namespace

ORXHashObject::ORXHashObject(int expectedSize) {
  if (expectedSize > 0) Grow(static_cast<std::size_t>(expectedSize));
  Restamp();
}

ORXHashObject::ORXHashObject(const ORXHashObject& other)
    : _slotCount(other._slotCount), _count(other._count), _bits(other._bits) {
  if (_slotCount > 0) {
    _slots = ORXHugePageAllocator<Slot>().allocate(_slotCount);
    std::memcpy(static_cast<void*>(_slots), other._slots, _slotCount * sizeof(Slot));
  }
  Restamp();
}

ORXHashObject& ORXHashObject::operator=(const ORXHashObject& other) {
  if (this != &other) {
    ORXHashObject copy(other);
    Swap(copy);
  }
  Restamp();
  return *this;
}

ORXHashObject::ORXHashObject(ORXHashObject&& other) noexcept {
  Swap(other);
  other.Restamp();
  Restamp();
}

ORXHashObject& ORXHashObject::operator=(ORXHashObject&& other) noexcept {
  if (this != &other) {
    Clear();
    Swap(other);
    other.Restamp();
  }
  Restamp();
  return *this;
}

ORXHashObject::~ORXHashObject() { Clear(); }

// The slot of `key`, grown for one more entry first; its key still unset
// when `key` is new.
ORXHashObject::Slot& ORXHashObject::SlotForInsert(const void* key) {
  if (2 * (_count + 1) > _slotCount) Grow(_count + 1);
  return _slots[SlotOf(key)];
}

void ORXHashObject::Fill(Slot& slot, const void* key, void* value) {
  if (slot.key == nullptr) {
    slot.key = key;
    ++_count;
  }
  slot.value = value;
  Restamp();
}

int ORXHashObject::Insert(const void* key, void* value) {
  if (key == nullptr) return 0;
  Fill(SlotForInsert(key), key, value);
  return 1;
}

void* ORXHashObject::InsertIfAbsent(const void* key, void* value) {
  if (key == nullptr) return nullptr;
  Slot& slot = SlotForInsert(key);
  if (slot.value != nullptr) return slot.value;
  Fill(slot, key, value);
  return nullptr;
}

void ORXHashObject::Reserve(int count) {
  if (count > 0) Grow(static_cast<std::size_t>(count));
}

void* ORXHashObject::Get(const void* key) const {
  if (key == nullptr || _count == 0) return nullptr;
  return _slots[SlotOf(key)].value;
}

// Moves each later entry of the same run back into the freed slot when its
// home lies at or before that slot, so that lookups need no markers.
int ORXHashObject::Remove(const void* key) {
  Restamp();
  if (key == nullptr || _count == 0) return 0;
  const std::size_t mask = _slotCount - 1;
  std::size_t freed = SlotOf(key);
  if (_slots[freed].key == nullptr) return 0;
  for (std::size_t next = (freed + 1) & mask; _slots[next].key != nullptr; next = (next + 1) & mask) {
    // Distances along the ring, from the entry's home and from the freed slot.
    const std::size_t home = HomeOf(_slots[next].key);
    if (((next - home) & mask) >= ((next - freed) & mask)) {
      _slots[freed] = _slots[next];
      freed = next;
    }
  }
  _slots[freed] = Slot{nullptr, nullptr};
  --_count;
  return 1;
}

void ORXHashObject::RemoveAll() {
  Clear();
  Restamp();
}

void ORXHashObject::ForEach(const std::function<void(const void*, void*)>& visit) const {
  for (std::size_t index = 0; index < _slotCount; ++index)
    if (_slots[index].key != nullptr) visit(_slots[index].key, _slots[index].value);
}

void ORXHashObject::Restamp() { _stamp = nextStamp.fetch_add(1, std::memory_order_relaxed); }

// Keys are addresses: their low bits are alike, so they are spread by a
// multiplication and the high bits taken.
std::size_t ORXHashObject::HomeOf(const void* key) const {
  const auto bits = reinterpret_cast<std::uintptr_t>(key) * std::uint64_t{0x9E3779B97F4A7C15};
  return static_cast<std::size_t>(bits >> (64 - _bits));
}

std::size_t ORXHashObject::SlotOf(const void* key) const {
  const std::size_t mask = _slotCount - 1;
  std::size_t index = HomeOf(key);
  while (_slots[index].key != nullptr && _slots[index].key != key) index = (index + 1) & mask;
  return index;
}

// The new slots are allocated before anything changes, so that a table
// that cannot grow stays as it was.
void ORXHashObject::Grow(std::size_t count) {
  const unsigned bits = BitsFor(count);
  if (bits <= _bits) return;
  const std::size_t newCount = std::size_t{1} << bits;
  Slot* const newSlots = ORXHugePageAllocator<Slot>().allocate(newCount);
  Slot* const oldSlots = _slots;
  const std::size_t oldCount = _slotCount;
  _slotCount = newCount;
  _slots = newSlots;
  for (std::size_t index = 0; index < _slotCount; ++index) _slots[index] = Slot{nullptr, nullptr};
  _bits = bits;
  for (std::size_t index = 0; index < oldCount; ++index)
    if (oldSlots[index].key != nullptr) _slots[SlotOf(oldSlots[index].key)] = oldSlots[index];
  if (oldSlots != nullptr) ORXHugePageAllocator<Slot>().deallocate(oldSlots, oldCount);
}

void ORXHashObject::Clear() {
  if (_slots != nullptr) ORXHugePageAllocator<Slot>().deallocate(_slots, _slotCount);
  _slots = nullptr;
  _slotCount = 0;
  _count = 0;
  _bits = 0;
}

void ORXHashObject::Swap(ORXHashObject& other) noexcept {
  std::swap(_slots, other._slots);
  std::swap(_slotCount, other._slotCount);
  std::swap(_count, other._count);
  std::swap(_bits, other._bits);
}
