#include "ORXMetaClass.h"

#include <map>
#include <memory>

ORXMetaClass::ORXMetaClass(const char* className, ENUMTypeOfClass kind, ORXMetaClass* base, const char* secondName,
                           const char* framework, std::size_t objectSize)
    : _className(className != nullptr ? className : ""),
      _kind(kind),
      _base(base),
      _secondName(secondName != nullptr ? secondName : ""),
      _framework(framework != nullptr ? framework : ""),
      _objectSize(objectSize) {
  _classId.name = _className.c_str();
}

bool ORXMetaClass::IsAKindOf(const char* name) const {
  if (name == nullptr) return false;
  for (const ORXMetaClass* meta = this; meta != nullptr; meta = meta->_base) {
    if (meta->_className == name) return true;
  }
  return false;
}

ORXMetaClass* fct_RetrieveMetaObject(const char* className, ENUMTypeOfClass kind, ORXMetaClass* base,
                                     const char* secondName, const char* framework, std::size_t objectSize) {
  // Kept for the life of the process: meta-classes outlive every object.
  static auto* registry = new std::map<std::string, std::unique_ptr<ORXMetaClass>>();
  const std::string name = className != nullptr ? className : "";
  std::unique_ptr<ORXMetaClass>& slot = (*registry)[name];
  if (!slot) {
    slot = std::make_unique<ORXMetaClass>(name.c_str(), kind, base, secondName, framework, objectSize);
  }
  return slot.get();
}
