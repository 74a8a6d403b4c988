// The positions of a model's activities by id, in one flat table sized up
// front: no node per id, and a lookup reads one slot and the activity whose
// id it compares.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "ModelDescription.h"

class ActivityIdIndex {
 public:
  static constexpr std::size_t absent = static_cast<std::size_t>(-1);

  // An empty index with room for every one of `activities`, whose ids it
  // reads while it is used and which must not move meanwhile.
  explicit ActivityIdIndex(const ModelActivityList& activities);

  // The hash under which `id` is kept; lookups take it, so that a caller
  // that prefetches computes it once.
  static std::size_t HashOf(std::string_view id);

  // Adds the id of activity `index`, whose hash is `hash`; answers the
  // activity that has the same id already, or `absent` when the id is new.
  std::size_t Add(std::size_t index, std::size_t hash);
  // The activity that has `id`, or `absent`.
  std::size_t Find(std::string_view id, std::size_t hash) const;

  // Ask the processor for what a later Add or Find of the id with `hash`
  // reads: the slot, and, once the slot is at hand, the id of the activity
  // it names. Long runs of lookups overlap their memory waits this way.
  void PrefetchSlot(std::size_t hash) const;
  void PrefetchEntry(std::size_t hash) const;

 private:
  struct Slot {
    std::size_t hash = 0;
    // The activity's position plus one; 0 in an empty slot.
    std::size_t entry = 0;
  };

  // The slot that holds `id`, or the empty slot where it would go.
  std::size_t SlotOf(std::string_view id, std::size_t hash) const;

  const ModelActivityList& _activities;
  std::vector<Slot, ORXHugePageAllocator<Slot>> _slots;
  std::size_t _mask = 0;
};
