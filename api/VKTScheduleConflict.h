// The constraints that contradict each other in the network that a solve
// pass of one time type states (containment, leaf lengths, relations with
// their lag ranges, lower and upper bounds, the top's start at 0 or later),
// when it has no solution, and by how much they overshoot.
//
// The network is propagated as a pass propagates it; its failure names the
// points of a cycle of constraints whose lags add up to more than 0 (or a
// chain from a point's earliest time to another's latest time, which closes
// into a cycle through time 0). Between two points that follow each other
// the constraint is the one of the greatest lag from the first to the second:
// the cycle's constraints in order, and their lags' sum, the overshoot, is
// how much the lags and lengths along it must shrink together for it to hold.
#pragma once

#include <vector>

#include "ORXBaseUnknown.h"
#include "ORXHandle.h"
#include "VKTITimedActivity.h"
#include "VKTModelCustomizedTimeSolver.h"

class VKTScheduleConflict : public ORXBaseUnknown {
  ORX_DECLARE_META_CLASS(VKTScheduleConflict)

 public:
  enum class ConstraintKind {
    // The activity's length lies in [minimum, maximum]: end minus start.
    Length,
    // `activity` lies inside its parent `other`.
    Containment,
    // other's point minus activity's point lies in [minimum, maximum].
    Relation,
    // The activity's point lies in [minimum, maximum] on the time axis.
    Bound,
  };
  enum class Point { Start, End };

  // One constraint of the conflict, in time units. A side without a bound
  // has `hasMinimum` or `hasMaximum` false.
  struct Constraint {
    ConstraintKind kind = ConstraintKind::Length;
    VKTITimedActivity_var activity;
    VKTITimedActivity_var other;
    Point point = Point::Start;
    Point otherPoint = Point::Start;
    bool hasMinimum = false;
    double minimum = 0.0;
    bool hasMaximum = false;
    double maximum = 0.0;
    // Whether the cycle runs through the upper end of the range, from
    // the second point back to the first.
    bool throughMaximum = false;
  };

  // On the editable network of `solver`, built and linked, as it stands when
  // Find runs (edits included).
  explicit VKTScheduleConflict(VKTModelCustomizedTimeSolver* solver);
  // On a network built and linked from the tree under `rootActivity`.
  explicit VKTScheduleConflict(const VKTITimedActivity_var& rootActivity);
  VKTScheduleConflict(const VKTScheduleConflict&) = delete;
  VKTScheduleConflict& operator=(const VKTScheduleConflict&) = delete;

  // Null: the class is not created through its meta-class.
  static ORXBaseUnknown* CreateItself();

  // Looks for the conflict of `timeType` (1 to 14), replacing the last one
  // found. S_OK with the constraints in the order of the cycle; S_FALSE when
  // the network has a solution or fails for another reason (a time out of
  // range); E_INVALIDARG for another type; E_FAIL when there is no network
  // or a value of it does not fit.
  HRESULT Find(const int& timeType);

  const std::vector<Constraint>& Constraints() const { return _constraints; }
  // The sum of the cycle's lags, above 0 after a conflict was found.
  double Overshoot() const { return _overshoot; }

 protected:
  ~VKTScheduleConflict() override = default;

 private:
  ORXHandle<VKTModelCustomizedTimeSolver> _solver;
  std::vector<Constraint> _constraints;
  double _overshoot = 0.0;
};
