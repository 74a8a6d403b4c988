// The interface dictionary: which factory makes the extension that gives
// objects of a late type an interface they do not implement themselves.
#pragma once

#include "ORXBaseUnknown.h"

// Makes the extension of `component` for `iid`; answers it, or null.
using ORXExtensionFactory = ORXBaseUnknown* (*)(ORXBaseUnknown* component, const IID& iid);
// Allocates a new extension object with its fields initialised.
using ORXExtensionConstructor = ORXBaseUnknown* (*)();

// Constructing one registers an entry: objects whose late type is the
// extension meta-class's second name answer the interface of
// `interfaceMeta` through `factory`. Entries stay for the life of the process;
// registering the same pair again replaces the factory.
class ORXFillDictionary {
 public:
  ORXFillDictionary(ORXMetaClass* extensionMeta, ORXMetaClass* interfaceMeta, ORXExtensionFactory factory,
                    void* secondFunction, int flags);
};

// The factory registered for (late type, interface), or null.
ORXExtensionFactory ORXFindExtensionFactory(const char* lateType, const char* interfaceName);

// The adapter creation that factories call: allocates the extension with
// `construct`, ties it to `component` (which keeps it while it lives) and
// answers it. Null when an argument is null.
ORXBaseUnknown* ToCreateBOA(ORXBaseUnknown* component, ORXMetaClass* extensionMeta, const IID& iid,
                            ORXExtensionConstructor construct);
