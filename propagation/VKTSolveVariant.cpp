// The model and results variants of a solve.
#include "propagation/VKTSolveVariant.h"

#include "VKTTimeSolverResults.h"
#include "network/VKTUnitTimeSolver.h"

double VKTModelVariant::Start(VKTUnitTimeSolver&, int) const { return 0.0; }
double VKTModelVariant::End(VKTUnitTimeSolver&, int) const { return 0.0; }
void VKTModelVariant::Reset(VKTUnitTimeSolver&, int, double) const {}
void VKTModelVariant::Store(VKTUnitTimeSolver&, int, double, double) const {}
void VKTModelVariant::StoreLeafStart(VKTUnitTimeSolver&, int) const {}

double VKTResultsVariant::Start(VKTUnitTimeSolver&, int) const { return 0.0; }
double VKTResultsVariant::End(VKTUnitTimeSolver&, int) const { return 0.0; }
void VKTResultsVariant::Reset(VKTUnitTimeSolver&, int, double) const {}
void VKTResultsVariant::Store(VKTUnitTimeSolver&, int, double, double) const {}
void VKTResultsVariant::StoreLeafStart(VKTUnitTimeSolver&, int) const {}
VKTTimeSolverResults* VKTResultsVariant::Record(VKTUnitTimeSolver&) const { return nullptr; }
