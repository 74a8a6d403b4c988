#include "VKTNavigateNotify.h"

#include "VKTTimeSolverModule.h"

VKT_DEFINE_META_CLASS(VKTNavigateNotify, ORXComponentClass, ORXModify::MetaObject(), "ORXNull")

// A notification about `object`, under the identifier of ORXBaseUnknown and
// with 1 as the base's information; the object is not referenced.
VKTNavigateNotify::VKTNavigateNotify(ORXBaseUnknown* object, VKTNavigatedEvent event)
    : ORXModify(object, ORXBaseUnknown::ClassId(), 1), _object(object), _event(event) {}

// A copy names the same object and event.
VKTNavigateNotify::VKTNavigateNotify(const VKTNavigateNotify& other)
    : ORXModify(other), _object(other._object), _event(other._event) {}

// Null: notifications are made by their senders, never by the meta-class.
ORXBaseUnknown* VKTNavigateNotify::CreateItself() { return nullptr; }

// Forgets the object before the base goes.
VKTNavigateNotify::~VKTNavigateNotify() { _object = nullptr; }
