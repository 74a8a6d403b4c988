/*
 * Keeps a per-thread stack of scopes linked through _outer; Create asks the innermost one's
 * factory for the manager.
 */
#include "propagation/PassManagerScope.h"

#include <utility>

#include "network/VKTUnitTimeSolver.h"

namespace {

thread_local PassManagerScope* currentScope = nullptr;

}  // namespace

PassManagerScope::PassManagerScope(Factory factory) : _factory(std::move(factory)), _outer(currentScope) {
  currentScope = this;
}

// Scopes must end in reverse order on their own thread, or currentScope is left dangling.
PassManagerScope::~PassManagerScope() { currentScope = _outer; }

ORXVeltManager* PassManagerScope::Create(const ORXRawCollPV& solvers, double valuesPerUnit) {
  if (currentScope == nullptr) return ORXVeltManager::Create(0, 4, false);
  // The list is captured by reference, so it must outlive any copy the factory keeps.
  const ActivityAt activityAt = [&solvers](int position) -> const ORXBaseUnknown* {
    // Positions start at 1: with three solvers, 0 and 4 give null.
    if (position < 1 || position > solvers.Size()) return nullptr;
    auto* solver = static_cast<VKTUnitTimeSolver*>(solvers[position]);
    if (solver == nullptr || solver->GetActivity().IsNull()) return nullptr;
    return solver->GetActivity()->GetImpl(0);
  };
  return currentScope->_factory(activityAt, valuesPerUnit);
}
