#include "network/VKTOrderedRelease.h"

#include <vector>

#include "ORXCompiler.h"
#include "network/VKTUnitTimeSolver.h"

namespace {

// One reference to give up; `node` is the object itself when it is a unit
// solver, so that the loop can fetch its memory ahead.
struct PendingRelease {
  ORXBaseUnknown* object;
  const VKTUnitTimeSolver* node;
};

// The releases still to run, the next one last; null when no loop runs on
// this thread. A plain pointer, so that it needs no destruction at exit.
thread_local std::vector<PendingRelease>* pendingReleases = nullptr;

// Puts the releases on top of `pending` so that the last child is taken next
// and `last` after the first child.
void Schedule(std::vector<PendingRelease>& pending, const ORXRawCollPV& children,
              ORXBaseUnknown* last) {
  if (last != nullptr) pending.push_back({last, nullptr});
  for (void* child : children) {
    if (child == nullptr) continue;
    auto* node = static_cast<VKTUnitTimeSolver*>(child);
    pending.push_back({node, node});
  }
}

// Fetches ahead for the releases that come next unless this one schedules
// more: the node two places down, then what the next node's destruction
// touches, since a tree's release is a walk of cache misses.
void PrefetchAhead(const std::vector<PendingRelease>& pending) {
  const std::size_t count = pending.size();
  if (count >= 3 && pending[count - 3].node != nullptr) ORXPrefetchObjectForWrite(pending[count - 3].node);
  if (count >= 2 && pending[count - 2].node != nullptr) pending[count - 2].node->PrefetchForRelease();
}

}  // namespace

// Runs the releases from one loop, the innermost destruction's first.
void VKTReleaseInOrder(ORXRawCollPV& children, ORXBaseUnknown* last) {
  if (pendingReleases != nullptr) {
    Schedule(*pendingReleases, children, last);
    children = ORXRawCollPV();
    return;
  }
  std::vector<PendingRelease> pending;
  Schedule(pending, children, last);
  children = ORXRawCollPV();
  if (pending.empty()) return;
  pendingReleases = &pending;
  while (!pending.empty()) {
    PrefetchAhead(pending);
    ORXBaseUnknown* object = pending.back().object;
    pending.pop_back();
    object->Release();
  }
  pendingReleases = nullptr;
}
