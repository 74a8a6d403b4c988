// The constraint manager that a pass states its network in: the Velt
// manager, or, while a scope lives on the thread, the one its factory makes
// (a manager in working time, for one). The factory gets the activity of each
// position of the pass's list, read when the manager needs it (the list is
// filled as the network is stated), and the Velt values per time unit.
#pragma once

#include <functional>

#include "ORXBaseUnknown.h"
#include "ORXRawCollPV.h"
#include "ORXVeltManager.h"

class PassManagerScope {
 public:
  // The activity (its implementation object) of the unit solver at a
  // position of the pass's list, or null.
  using ActivityAt = std::function<const ORXBaseUnknown*(int position)>;
  using Factory = std::function<ORXVeltManager*(ActivityAt activityAt, double valuesPerUnit)>;

  explicit PassManagerScope(Factory factory);
  ~PassManagerScope();
  PassManagerScope(const PassManagerScope&) = delete;
  PassManagerScope& operator=(const PassManagerScope&) = delete;

  // A new manager owned by the caller for the network of `solvers`, or null.
  static ORXVeltManager* Create(const ORXRawCollPV& solvers, double valuesPerUnit);

 private:
  Factory _factory;
  PassManagerScope* _outer;
};
