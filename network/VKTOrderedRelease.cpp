#include "network/VKTOrderedRelease.h"

#include <vector>

#include "network/VKTUnitTimeSolver.h"

namespace {

// The releases still to run, the next one last; null when no loop runs on
// this thread. A plain pointer, so that it needs no destruction at exit.
thread_local std::vector<ORXBaseUnknown*>* pendingReleases = nullptr;

// Puts the releases on top of `pending` so that the last child is taken next
// and `last` after the first child.
void Schedule(std::vector<ORXBaseUnknown*>& pending, const ORXRawCollPV& children,
              ORXBaseUnknown* last) {
  if (last != nullptr) pending.push_back(last);
  for (void* child : children) {
    if (child != nullptr) pending.push_back(static_cast<VKTUnitTimeSolver*>(child));
  }
}

}  // namespace

// Runs the releases from one loop, the innermost destruction's first.
void VKTReleaseInOrder(ORXRawCollPV& children, ORXBaseUnknown* last) {
  if (pendingReleases != nullptr) {
    Schedule(*pendingReleases, children, last);
    children = ORXRawCollPV();
    return;
  }
  std::vector<ORXBaseUnknown*> pending;
  Schedule(pending, children, last);
  children = ORXRawCollPV();
  if (pending.empty()) return;
  pendingReleases = &pending;
  while (!pending.empty()) {
    ORXBaseUnknown* object = pending.back();
    pending.pop_back();
    object->Release();
  }
  pendingReleases = nullptr;
}
