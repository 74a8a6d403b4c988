#include "ORXSimAgentEarlyComponent.h"

ORX_DEFINE_META_CLASS(ORXSimAgentEarlyComponent, ORXComponentClass, ORXBaseUnknown::MetaObject(), "ORXNull",
                      "ORXSystem")
