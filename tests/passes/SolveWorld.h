// The smallest world a solve needs: a tree of reference activities, its root
// unit solver and a service on that root, with the unit-solver tree built.
#pragma once

#include <string_view>
#include <utility>

#include "support/ServiceWorld.h"
#include "support/SolveResults.h"

class SolveWorld : public ServiceWorld {
 public:
  explicit SolveWorld(ActivityTree tree, unsigned char displayedTypeOnly = 0)
      : ServiceWorld(std::move(tree), displayedTypeOnly) {
    Service().BuildSolverTree(Root());
  }

  // The named activity's start and duration for a time type of group 3
  // (time types 1 to 4 and 6 write with flag 1).
  double ActivityStart(std::string_view name, int flag = 1) { return Tree()[name]->GetStartTime(3, flag); }
  double ActivityDuration(std::string_view name, int flag = 1) { return Tree()[name]->GetDuration(3, flag); }
};
