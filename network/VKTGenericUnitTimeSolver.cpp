#include "network/VKTGenericUnitTimeSolver.h"

#include "VKTTimeSolverModule.h"

VKT_DEFINE_META_CLASS(VKTGenericUnitTimeSolver, ORXComponentClass, ORXBaseUnknown::MetaObject(), "ORXNull")

// Sets the duration override; a negative value switches it off.
void VKTGenericUnitTimeSolver::SetDuration(const double& duration) { _durationOverride = duration; }
