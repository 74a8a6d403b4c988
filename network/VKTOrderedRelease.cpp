#include "network/VKTOrderedRelease.h"

namespace {

// The releases still to run, the next one last; null when no loop runs on
// this thread. A plain pointer, so that it needs no destruction at exit.
thread_local std::vector<ORXBaseUnknown*>* pendingReleases = nullptr;

// Puts `objects` on top of `pending` so that the first of them is taken next.
void Schedule(std::vector<ORXBaseUnknown*>& pending, const std::vector<ORXBaseUnknown*>& objects) {
  pending.insert(pending.end(), objects.rbegin(), objects.rend());
}

}  // namespace

// Runs the releases from one loop, the innermost destruction's first.
void VKTReleaseInOrder(const std::vector<ORXBaseUnknown*>& objects) {
  if (pendingReleases != nullptr) {
    Schedule(*pendingReleases, objects);
    return;
  }
  std::vector<ORXBaseUnknown*> pending;
  Schedule(pending, objects);
  pendingReleases = &pending;
  while (!pending.empty()) {
    ORXBaseUnknown* object = pending.back();
    pending.pop_back();
    if (object != nullptr) object->Release();
  }
  pendingReleases = nullptr;
}
