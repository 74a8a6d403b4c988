/*
 * Pushes late activities towards their latest harmless start by raising lower bounds in the tree,
 * which the later solve then reads. Float figures are computed, used for one move and computed
 * again, until a sweep moves nothing or the sweep limit is reached.
 */
#include "LatePlacement.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "ORXHandle.h"
#include "ReferenceActivity.h"
#include "VKTScheduleFloat.h"

void PlaceLateActivities(ScheduleTree& tree, int timeType) {
  const std::vector<std::size_t>& late = tree.LateActivities();
  if (late.empty()) return;
  ORXHandle<VKTScheduleFloat> figures(new VKTScheduleFloat(tree.Handle(0)));
  figures->Release();  // the handle keeps the reference it took
  for (const auto& [node, deadline] : tree.Deadlines()) {
    if (FAILED(figures->SetActivityDeadline(tree.Handle(node), deadline))) return;
  }
  for (std::size_t sweep = 0; sweep <= late.size(); ++sweep) {
    if (FAILED(figures->Compute(timeType))) return;
    // The activities by their early start, the latest first.
    std::vector<std::pair<double, std::size_t>> byStart;
    for (const std::size_t node : late) {
      VKTScheduleFloat::ActivityFloat found;
      if (FAILED(figures->GetActivityFloat(tree.Handle(node), found))) continue;
      // Late start less total float is the early start: 12 - 4 = 8.
      byStart.emplace_back(found.lateStart - found.totalFloat, node);
    }
    std::sort(byStart.begin(), byStart.end(), [](const auto& left, const auto& right) { return left > right; });
    bool moved = false;
    for (const auto& [unused, node] : byStart) {
      // An earlier move in this sweep changed the network, so the old floats no longer hold.
      if (moved && FAILED(figures->Compute(timeType))) return;
      VKTScheduleFloat::ActivityFloat found;
      if (FAILED(figures->GetActivityFloat(tree.Handle(node), found))) continue;
      if (!found.hasFreeFloat || !(found.freeFloat > 0.0)) continue;
      const ReferenceActivity_var activity = tree.Handle(node);
      if (activity.IsNull()) continue;
      const double earliestStart = found.lateStart - found.totalFloat;
      // With early start 8 and free float 3 the bound becomes 11; max keeps a bound that is
      // already higher.
      activity->SetTimeLowerBound(std::max(activity->GetTimeLowerBound(), earliestStart + found.freeFloat));
      moved = true;
    }
    if (!moved) return;
  }
}
