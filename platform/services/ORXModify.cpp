#include "ORXModify.h"

#include <new>

ORX_DEFINE_META_CLASS(ORXModify, ORXComponentClass, ORXBaseUnknown::MetaObject(), "ORXNull", "ORXSystem")

// The notification names its object without holding a reference on it.
ORXModify::ORXModify(ORXBaseUnknown* object, const IID& modifiedInterface, int information)
    : _object(object), _interfaceId(modifiedInterface), _information(information) {}

// A copy is a new object with its own reference count and the same content.
ORXModify::ORXModify(const ORXModify& other)
    : ORXBaseUnknown(), _object(other._object), _interfaceId(other._interfaceId), _information(other._information) {}

ORXModify* ORXModify::Clone() const { return new ORXModify(*this); }

void* ORXModify::operator new(std::size_t size) { return ::operator new(size); }
void ORXModify::operator delete(void* memory) { ::operator delete(memory); }

ORXModify::~ORXModify() = default;
