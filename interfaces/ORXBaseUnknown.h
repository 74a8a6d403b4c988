// Base of every class and interface of the component model: a reference
// count, interface queries, the implementation object behind an interface,
// and the meta-class operations.
//
// A new object holds one reference; the last Release destroys it. An
// interface that the object does not offer itself is looked up in the
// interface dictionary by the object's late type and served by an extension:
// a separate object created once per component, kept while the component
// lives, whose reference count is the component's and whose GetImpl(0) is
// the component.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ORXInterfaceId.h"
#include "ORXMetaClass.h"
#include "ORXResult.h"

class ORXBaseUnknown {
 public:
  static constexpr IID interfaceId{"ORXBaseUnknown"};

  ORXBaseUnknown() = default;
  ORXBaseUnknown(const ORXBaseUnknown&) = delete;
  ORXBaseUnknown& operator=(const ORXBaseUnknown&) = delete;

  // Sets *out to the interface `iid` of this object, with one reference
  // added, or to null with E_NOINTERFACE.
  virtual HRESULT QueryInterface(const IID& iid, void** out);
  virtual std::uint32_t AddRef();
  virtual std::uint32_t Release();
  // The object behind an interface: the component itself, or for an
  // extension the component that it extends.
  virtual ORXBaseUnknown* GetImpl(int level = 0);

  static ORXMetaClass* MetaObject();
  static const IID& ClassId();
  static const char* ClassName();
  virtual ORXMetaClass* GetMetaObject() const;
  virtual const char* IsA() const;
  virtual int IsAKindOf(const char* name) const;
  // The late type under which the dictionary finds extensions of this
  // object: its class name unless a class says otherwise.
  virtual const char* GetLateType() const;

  static void* operator new(std::size_t size);
  static void operator delete(void* memory);

  // For extensions created by ToCreateBOA: ties this extension to its
  // component. Not for general use.
  void AttachToComponent(ORXBaseUnknown* component);
  // For ToCreateBOA: keeps `extension` for `iid` until this component dies.
  void KeepExtension(const IID& iid, ORXBaseUnknown* extension);

  std::uint32_t ReferenceCountForTests() const;

 protected:
  virtual ~ORXBaseUnknown();

  // The interface `iid` when this object implements it itself, else null.
  // Classes that implement interfaces override it and defer to the base.
  virtual void* QueryOwnInterface(const IID& iid);

 private:
  // The interface name is copied: the caller's identifier may point into a
  // text that does not live as long as this component.
  struct Extension {
    std::string interfaceName;
    ORXBaseUnknown* object;
  };

  // The component an extension belongs to, and the extensions a component
  // keeps. Made at the first attachment or extension: most objects have
  // neither, and carry one null pointer in place of both.
  struct Links {
    ORXBaseUnknown* component = nullptr;
    std::vector<Extension> extensions;
  };

  ORXBaseUnknown* FindExtension(const IID& iid) const;
  ORXBaseUnknown* Component() const { return _links != nullptr ? _links->component : nullptr; }
  Links& WritableLinks();

  // The pointer first, so that a derived class may place a small field in
  // the four bytes after the count.
  std::unique_ptr<Links> _links;
  std::uint32_t _referenceCount = 1;
};

// 1 when the two pointers denote the same object (the same GetImpl(0)), or
// are both null; 0 otherwise.
int ORXComCmp(ORXBaseUnknown* a, ORXBaseUnknown* b);
