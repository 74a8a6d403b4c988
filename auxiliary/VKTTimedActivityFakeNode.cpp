/*
 * Defines the fake node's metaclass as a component class under ORXBaseUnknown's.
 */
#include "auxiliary/VKTTimedActivityFakeNode.h"

#include "VKTTimeSolverModule.h"

VKT_DEFINE_META_CLASS(VKTTimedActivityFakeNode, ORXComponentClass, ORXBaseUnknown::MetaObject(), "ORXNull")
