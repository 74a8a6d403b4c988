// Meta-classes of the activity model's interfaces, as the dictionary names them.
#include "VKTITimedActivity.h"
#include "VKTITimedActivitySimuAgent.h"
#include "VKTITimedActivitySimuRootAgent.h"
#include "VKTITimedPrecedence.h"
#include "VKTITimedRelations.h"

namespace {

template <class Interface>
ORXMetaClass* InterfaceMetaObject() {
  return fct_RetrieveMetaObject(Interface::interfaceId.name, ORXInterfaceClass, ORXBaseUnknown::MetaObject(), "ORXNull",
                                "ORXActivityModel", 0);
}

}  // namespace

ORXMetaClass* VKTITimedActivity::MetaObject() { return InterfaceMetaObject<VKTITimedActivity>(); }
ORXMetaClass* VKTITimedPrecedence::MetaObject() { return InterfaceMetaObject<VKTITimedPrecedence>(); }
ORXMetaClass* VKTITimedRelations::MetaObject() { return InterfaceMetaObject<VKTITimedRelations>(); }
ORXMetaClass* VKTITimedActivitySimuAgent::MetaObject() { return InterfaceMetaObject<VKTITimedActivitySimuAgent>(); }
ORXMetaClass* VKTITimedActivitySimuRootAgent::MetaObject() {
  return InterfaceMetaObject<VKTITimedActivitySimuRootAgent>();
}
