// Meta-classes: the description that every class of the component model gives
// of itself (name, kind, base, late type, framework, size). The platform keeps
// one meta-class per class name for the life of the process.
#pragma once

#include <cstddef>
#include <string>

#include "ORXInterfaceId.h"

enum ENUMTypeOfClass {
  ORXComponentClass = 1,
  ORXExtensionClass = 2,
  ORXInterfaceClass = 3,
};

class ORXMetaClass {
 public:
  ORXMetaClass(const char* className, ENUMTypeOfClass kind, ORXMetaClass* base, const char* secondName,
               const char* framework, std::size_t objectSize);
  ORXMetaClass(const ORXMetaClass&) = delete;
  ORXMetaClass& operator=(const ORXMetaClass&) = delete;

  const char* ClassName() const { return _className.c_str(); }
  const IID& ClassId() const { return _classId; }
  ENUMTypeOfClass TypeOfClass() const { return _kind; }
  ORXMetaClass* BaseMetaClass() const { return _base; }
  // "ORXNull" for a component class; the late type it extends for an extension.
  const char* SecondName() const { return _secondName.c_str(); }
  const char* FrameworkName() const { return _framework.c_str(); }
  std::size_t ObjectSize() const { return _objectSize; }

  // True when this class or one of its bases is named `name`.
  bool IsAKindOf(const char* name) const;

 private:
  std::string _className;
  IID _classId;
  ENUMTypeOfClass _kind;
  ORXMetaClass* _base;
  std::string _secondName;
  std::string _framework;
  std::size_t _objectSize;
};

// The meta-class of `className`: created on the first call, the same object
// on every later call (the other arguments of later calls are not read).
ORXMetaClass* fct_RetrieveMetaObject(const char* className, ENUMTypeOfClass kind, ORXMetaClass* base,
                                     const char* secondName, const char* framework, std::size_t objectSize);

// Declares the meta-class family of a component or extension class. Put it in
// the class body; define it with ORX_DEFINE_META_CLASS in one source file.
#define ORX_DECLARE_META_CLASS(Class)             \
 public:                                          \
  static ORXMetaClass* MetaObject();              \
  static const IID& ClassId();                    \
  static const char* ClassName();                 \
  ORXMetaClass* GetMetaObject() const override;   \
  const char* IsA() const override;               \
  int IsAKindOf(const char* name) const override; \
                                                  \
 private:                                         \
  static ORXMetaClass* meta_object;               \
                                                  \
 public:

#define ORX_DEFINE_META_CLASS(Class, Kind, BaseMetaObject, SecondName, Framework)                               \
  ORXMetaClass* Class::meta_object = nullptr;                                                                   \
  ORXMetaClass* Class::MetaObject() {                                                                           \
    if (meta_object == nullptr)                                                                                 \
      meta_object = fct_RetrieveMetaObject(#Class, Kind, BaseMetaObject, SecondName, Framework, sizeof(Class)); \
    return meta_object;                                                                                         \
  }                                                                                                             \
  const IID& Class::ClassId() { return MetaObject()->ClassId(); }                                               \
  const char* Class::ClassName() { return MetaObject()->ClassName(); }                                          \
  ORXMetaClass* Class::GetMetaObject() const { return MetaObject(); }                                           \
  const char* Class::IsA() const { return ClassName(); }                                                        \
  int Class::IsAKindOf(const char* name) const { return MetaObject()->IsAKindOf(name) ? 1 : 0; }
