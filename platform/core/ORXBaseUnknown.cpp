#include "ORXBaseUnknown.h"

#include <new>

#include "ORXDictionary.h"

// The table pointer, the links and the count: every object carries this much.
static_assert(sizeof(ORXBaseUnknown) == 3 * sizeof(void*));

HRESULT ORXBaseUnknown::QueryInterface(const IID& iid, void** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  if (void* own = QueryOwnInterface(iid)) {
    *out = own;
    AddRef();
    return S_OK;
  }
  if (ORXBaseUnknown* component = Component()) return component->QueryInterface(iid, out);

  ORXBaseUnknown* extension = FindExtension(iid);
  if (extension == nullptr) {
    ORXExtensionFactory factory = ORXFindExtensionFactory(GetLateType(), iid.name);
    if (factory == nullptr) return E_NOINTERFACE;
    extension = factory(this, iid);
    if (extension == nullptr) return E_NOINTERFACE;
  }
  // Asks for the extension's own interfaces only; its QueryInterface would forward an unknown id
  // back to this component and start the search again.
  void* offered = extension->QueryOwnInterface(iid);
  if (offered == nullptr) return E_NOINTERFACE;
  *out = offered;
  AddRef();
  return S_OK;
}

std::uint32_t ORXBaseUnknown::AddRef() {
  if (ORXBaseUnknown* component = Component()) return component->AddRef();
  return ++_referenceCount;
}

// The result is kept in a local because the object is gone after the delete. Each call must match
// one reference, as a count taken below 0 wraps round and the delete is missed.
std::uint32_t ORXBaseUnknown::Release() {
  if (ORXBaseUnknown* component = Component()) return component->Release();
  const std::uint32_t remaining = --_referenceCount;
  if (remaining == 0) delete this;
  return remaining;
}

ORXBaseUnknown* ORXBaseUnknown::GetImpl(int) {
  ORXBaseUnknown* component = Component();
  return component != nullptr ? component : this;
}

ORXMetaClass* ORXBaseUnknown::MetaObject() {
  static ORXMetaClass* meta = fct_RetrieveMetaObject("ORXBaseUnknown", ORXComponentClass, nullptr, "ORXNull",
                                                     "ORXSystem", sizeof(ORXBaseUnknown));
  return meta;
}
const IID& ORXBaseUnknown::ClassId() { return MetaObject()->ClassId(); }
const char* ORXBaseUnknown::ClassName() { return MetaObject()->ClassName(); }
ORXMetaClass* ORXBaseUnknown::GetMetaObject() const { return MetaObject(); }
const char* ORXBaseUnknown::IsA() const { return GetMetaObject()->ClassName(); }
int ORXBaseUnknown::IsAKindOf(const char* name) const { return GetMetaObject()->IsAKindOf(name) ? 1 : 0; }
const char* ORXBaseUnknown::GetLateType() const { return IsA(); }

void* ORXBaseUnknown::operator new(std::size_t size) { return ::operator new(size); }
void ORXBaseUnknown::operator delete(void* memory) { ::operator delete(memory); }

// The component is stored without a reference. One taken through the extension would count on the
// component itself and keep it from ever reaching 0.
void ORXBaseUnknown::AttachToComponent(ORXBaseUnknown* component) {
  if (component == nullptr && _links == nullptr) return;
  WritableLinks().component = component;
}

// Hands the extension over to this object, whose destructor deletes it. Duplicates are not
// checked: FindExtension answers with the first one kept under a name.
void ORXBaseUnknown::KeepExtension(const IID& iid, ORXBaseUnknown* extension) {
  if (extension == nullptr) return;
  WritableLinks().extensions.push_back({iid.name, extension});
}

ORXBaseUnknown::Links& ORXBaseUnknown::WritableLinks() {
  if (_links == nullptr) _links = std::make_unique<Links>();
  return *_links;
}

std::uint32_t ORXBaseUnknown::ReferenceCountForTests() const {
  const ORXBaseUnknown* component = Component();
  return component != nullptr ? component->ReferenceCountForTests() : _referenceCount;
}

ORXBaseUnknown::~ORXBaseUnknown() {
  if (_links == nullptr) return;
  for (Extension& extension : _links->extensions) {
    // Detached first, so that counting calls made during the extension's destruction no longer
    // reach the component being destroyed.
    extension.object->AttachToComponent(nullptr);
    delete extension.object;
  }
}

void* ORXBaseUnknown::QueryOwnInterface(const IID& iid) {
  if (iid == ORXBaseUnknown::interfaceId) return this;
  return nullptr;
}

ORXBaseUnknown* ORXBaseUnknown::FindExtension(const IID& iid) const {
  if (_links == nullptr) return nullptr;
  for (const Extension& extension : _links->extensions) {
    if (extension.interfaceName == iid.name) return extension.object;
  }
  return nullptr;
}

// Returns 1 for the same object and 0 otherwise, unlike strcmp. Two extensions of one component
// compare equal, and so do two nulls.
int ORXComCmp(ORXBaseUnknown* a, ORXBaseUnknown* b) {
  if (a == nullptr || b == nullptr) return a == b ? 1 : 0;
  return a->GetImpl(0) == b->GetImpl(0) ? 1 : 0;
}
