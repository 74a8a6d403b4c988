// The objects one precedence query of a reference activity names, each with
// one reference held and with its link slot beside it, in a short list held
// through one pointer. The references are released first to last.
#pragma once

#include <cstddef>
#include <utility>

#include "ORXCompactArray.h"
#include "ORXListValORXBaseUnknown_var.h"
#include "VKTITimedRelations.h"

class RelatedObjectList {
 public:
  RelatedObjectList() = default;
  RelatedObjectList(const RelatedObjectList&) = delete;
  RelatedObjectList& operator=(const RelatedObjectList&) = delete;
  RelatedObjectList(RelatedObjectList&& other) noexcept { _entries.Swap(other._entries); }
  RelatedObjectList& operator=(RelatedObjectList&& other) noexcept {
    RelatedObjectList taken(std::move(other));
    _entries.Swap(taken._entries);
    return *this;
  }
  ~RelatedObjectList() {
    for (const VKTRelatedEntry& entry : _entries)
      if (entry.object != nullptr) entry.object->Release();
  }

  // Appends `object` (null is kept as an entry) with one reference of the list's own.
  void Append(ORXBaseUnknown* object, VKTLinkSlot* slot) {
    if (object != nullptr) object->AddRef();
    _entries.push_back(VKTRelatedEntry{object, slot});
  }
  int Size() const { return static_cast<int>(_entries.size()); }
  const VKTRelatedEntry* Data() const { return _entries.data(); }
  // The entries as a list of handles, as a query answers them.
  ORXListValORXBaseUnknown_var Handles() const {
    ORXListValORXBaseUnknown_var handles;
    for (const VKTRelatedEntry& entry : _entries) handles.Append(ORXBaseUnknown_var(entry.object));
    return handles;
  }

 private:
  ORXCompactArray<VKTRelatedEntry> _entries;
};
