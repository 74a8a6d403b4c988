// Late dates, float and the critical path of one time type, computed exactly
// on the network that a solve pass of that type states: containment, leaf
// lengths, instants, every relation's lag range (maximum and exact lags
// included), lower bounds and the top's start at 0 or later, in Velt units.
//
// With E the earliest values of that network (before parents' starts are
// moved onto their children) and H the horizon (the deadline when one is set,
// else E of the root's end), the latest values L are the greatest values that
// satisfy every constraint between points, the upper bounds of the
// activities' bound ranges and "root end <= H"; the lower bounds and the
// top's start at 0 are left out. For a leaf (an
// activity without children in the network) with start point s and end
// point e (one point for an instant):
//   late start, late end   L(s), L(e)
//   total float            min(L(s) - E(s), L(e) - E(e)), negative only when
//                          the deadline is earlier than E allows
//   free float             how far the leaf can slip before a point of an
//                          activity other than itself and its ancestors must
//                          move, its ancestors' ends moving with it: the least
//                          E(t) - w - P(c) over the constraints x[t] >= x[c] + w
//                          from a point c of the leaf or an ancestor's end to
//                          any other point t, where P(c) is E(c) on the leaf
//                          and, on an ancestor's end, the most that the leaf's
//                          points push it through those constraints. So it
//                          counts the leaf's links and those of its ancestors,
//                          not the end of its parent. Capped at the total
//                          float; the total float when no constraint leaves.
// For a summary (an activity with children in the network), from the
// figures of its children: the earliest late start, the latest late end and
// the least total float (so that of a leaf below it); it has no free float.
//   critical               total float <= 0, on the Velt integers (for a
//                          summary: a leaf below it is critical)
// Every figure is read back into time units the way solved times are.
// Activities placed by the spreading of a collapsed activity get none; the
// collapsed activity gets them as the leaf it is in the network.
#pragma once

#include <unordered_map>
#include <utility>
#include <vector>

#include "ORXBaseUnknown.h"
#include "ORXHandle.h"
#include "VKTITimedActivity.h"
#include "VKTModelCustomizedTimeSolver.h"

class VKTScheduleFloat : public ORXBaseUnknown {
  ORX_DECLARE_META_CLASS(VKTScheduleFloat)

 public:
  // The figures of one activity, in time units.
  struct ActivityFloat {
    double lateStart = 0.0;
    double lateEnd = 0.0;
    double totalFloat = 0.0;
    bool hasFreeFloat = false;
    double freeFloat = 0.0;
    bool critical = false;
  };

  // On the editable network of `solver`, built and linked, as it stands when
  // Compute runs (edits included).
  explicit VKTScheduleFloat(VKTModelCustomizedTimeSolver* solver);
  // On a network built and linked from the tree under `rootActivity`, here:
  // linking reads the starts of children that the StartStartList4 rule
  // compares, so build it before a solve that writes them to have the
  // figures of the network that solve links.
  explicit VKTScheduleFloat(const VKTITimedActivity_var& rootActivity);
  VKTScheduleFloat(const VKTScheduleFloat&) = delete;
  VKTScheduleFloat& operator=(const VKTScheduleFloat&) = delete;

  // Null: the class is not created through its meta-class.
  static ORXBaseUnknown* CreateItself();

  // The horizon of the next Compute calls, in time units; E_INVALIDARG for a
  // deadline that is not a number, which changes nothing.
  HRESULT SetDeadline(const double& deadline);
  // Back to the earliest end of the root as the horizon.
  void ClearDeadline();
  // A deadline of one activity for the next Compute calls: its late end is
  // at most `deadline` as well (its float negative when its earliest end is
  // later), and so are the late dates of what leads to it. E_INVALIDARG for a
  // null activity or a deadline that is not a number. An activity without a
  // unit solver in the network (inside a collapsed one) makes Compute fail.
  HRESULT SetActivityDeadline(const VKTITimedActivity_var& activity, const double& deadline);
  void ClearActivityDeadlines();

  // Computes the figures of `timeType` (1 to 14), replacing those of the last
  // call. E_INVALIDARG for another type or a deadline beyond the range of Velt
  // values; E_FAIL when there is no network, when a value of it does not fit
  // (as the pass fails), when its constraints cannot all hold, or when a late
  // date would leave the range of Velt values. No figures remain after a
  // failure. Like a solve pass, it names each unit solver after its position;
  // it writes no times.
  HRESULT Compute(const int& timeType);

  // The figures of `activity` from the last Compute; E_FAIL when it has none.
  HRESULT GetActivityFloat(const VKTITimedActivity_var& activity, ActivityFloat& figures) const;

 protected:
  ~VKTScheduleFloat() override = default;

 private:
  ORXHandle<VKTModelCustomizedTimeSolver> _solver;
  bool _hasDeadline = false;
  double _deadline = 0.0;
  // The activities' own deadlines, by the implementation behind each activity.
  std::vector<std::pair<ORXBaseUnknown*, double>> _activityDeadlines;
  // By the activity's GetImpl(0).
  std::unordered_map<const void*, ActivityFloat> _figures;
};
