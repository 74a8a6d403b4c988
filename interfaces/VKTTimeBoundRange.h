// Hard bounds on an activity's start and end beside its lower bound, in time
// units from the plan's start: each side is inclusive, and an infinite side
// bounds nothing. A solve that cannot keep them fails.
#pragma once

#include <limits>

struct VKTTimeBoundRange {
  static constexpr double none = std::numeric_limits<double>::infinity();

  double earliestStart = -none;
  double latestStart = none;
  double earliestEnd = -none;
  double latestEnd = none;

  friend bool operator==(const VKTTimeBoundRange&, const VKTTimeBoundRange&) = default;
};
