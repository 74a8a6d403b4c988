// A component that offers no interface but the base one: what a list may
// hold that is no activity.
#pragma once

#include "ORXHandle.h"

// A new plain component in a handle that holds its only reference.
inline ORXBaseUnknown_var PlainObject() {
  ORXBaseUnknown* object = new ORXBaseUnknown();
  ORXBaseUnknown_var handle(object);
  object->Release();
  return handle;
}
