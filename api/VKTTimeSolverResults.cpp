#include "VKTTimeSolverResults.h"

#include "VKTTimeSolverModule.h"

VKT_DEFINE_META_CLASS(VKTTimeSolverResults, ORXComponentClass, ORXBaseUnknown::MetaObject(), "ORXNull")

// Null: result records are made by the results solve, never by the meta-class.
ORXBaseUnknown* VKTTimeSolverResults::CreateItself() { return nullptr; }
