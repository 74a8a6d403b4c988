#include "ActivityIdIndex.h"

#include <cstdint>
#include <cstring>

#include "ORXCompiler.h"

// At most half the slots are used, so that probe runs stay short.
ActivityIdIndex::ActivityIdIndex(const ModelActivityList& activities) : _activities(activities) {
  std::size_t slotCount = 16;
  while (slotCount < 2 * activities.size()) slotCount *= 2;
  _slots.resize(slotCount);
  _mask = slotCount - 1;
}

std::size_t ActivityIdIndex::SlotOf(std::string_view id, std::size_t hash) const {
  for (std::size_t slot = hash & _mask;; slot = (slot + 1) & _mask) {
    const Slot& candidate = _slots[slot];
    if (candidate.entry == 0) return slot;
    if (candidate.hash == hash && _activities[candidate.entry - 1].id == id) return slot;
  }
}

namespace {

// Spreads the bits of `value` over all 64 (the finalizer of splitmix64), so
// that the low bits that pick a slot depend on every byte.
std::uint64_t Mixed(std::uint64_t value) {
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
  return value ^ (value >> 31);
}

}  // namespace

// Ids are short, so they are hashed eight bytes at a time without a call.
std::size_t ActivityIdIndex::HashOf(std::string_view id) {
  std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ id.size();
  const char* at = id.data();
  std::size_t left = id.size();
  for (; left >= 8; at += 8, left -= 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    hash = Mixed(hash ^ word);
  }
  std::uint64_t tail = 0;
  for (std::size_t index = 0; index < left; ++index) {
    tail |= static_cast<std::uint64_t>(static_cast<unsigned char>(at[index])) << (8 * index);
  }
  return static_cast<std::size_t>(Mixed(hash ^ tail));
}

std::size_t ActivityIdIndex::Add(std::size_t index, std::size_t hash) {
  const std::string_view id = _activities[index].id;
  Slot& slot = _slots[SlotOf(id, hash)];
  if (slot.entry != 0) return slot.entry - 1;
  slot = {hash, index + 1};
  return absent;
}

std::size_t ActivityIdIndex::Find(std::string_view id, std::size_t hash) const {
  const Slot& slot = _slots[SlotOf(id, hash)];
  return slot.entry == 0 ? absent : slot.entry - 1;
}

void ActivityIdIndex::PrefetchSlot(std::size_t hash) const { ORX_PREFETCH(&_slots[hash & _mask]); }

void ActivityIdIndex::PrefetchEntry(std::size_t hash) const {
  const Slot& slot = _slots[hash & _mask];
  // The activity's place, not its id's characters: reading the id's pointer
  // here would wait for the very line the prefetch is meant to bring.
  if (slot.entry != 0) ORX_PREFETCH(&_activities[slot.entry - 1].id);
}
