#include "network/VKTOrderedRelease.h"

#include <algorithm>
#include <new>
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

// Runs the releases at once, in their order, through the recursion of the
// destructions; for when there is no memory to schedule them.
void ReleaseAtOnce(const ORXRawCollPV& children, ORXBaseUnknown* last) {
  for (int position = children.Size(); position >= 1; --position) {
    if (void* child = children[position]) static_cast<VKTUnitTimeSolver*>(child)->Release();
  }
  if (last != nullptr) last->Release();
}

// Puts the releases on top of `pending` so that the last child is taken next
// and `last` after the first child; runs them at once when `pending` cannot
// grow, since giving memory back must not need more.
void Schedule(std::vector<PendingRelease>& pending, const ORXRawCollPV& children, ORXBaseUnknown* last) {
  const std::size_t needed = pending.size() + static_cast<std::size_t>(children.Size()) + 1;
  if (needed > pending.capacity()) {
    try {
      pending.reserve(std::max(needed, 2 * pending.capacity()));
    } catch (const std::bad_alloc&) {
      ReleaseAtOnce(children, last);
      return;
    }
  }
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
