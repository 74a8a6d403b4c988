#include "ORXDictionary.h"

#include <map>
#include <string>
#include <utility>

namespace {

using DictionaryKey = std::pair<std::string, std::string>;  // late type, interface

// Made on first use and never deleted, so it can be filled by static constructors and still be
// read during exit.
std::map<DictionaryKey, ORXExtensionFactory>& Dictionary() {
  static auto* dictionary = new std::map<DictionaryKey, ORXExtensionFactory>();
  return *dictionary;
}

}  // namespace

ORXFillDictionary::ORXFillDictionary(ORXMetaClass* extensionMeta, ORXMetaClass* interfaceMeta,
                                     ORXExtensionFactory factory, void*, int) {
  if (extensionMeta == nullptr || interfaceMeta == nullptr || factory == nullptr) return;
  // A later registration for the same pair replaces the earlier one.
  Dictionary()[{extensionMeta->SecondName(), interfaceMeta->ClassName()}] = factory;
}

// Matches the late type exactly; base classes are not tried.
ORXExtensionFactory ORXFindExtensionFactory(const char* lateType, const char* interfaceName) {
  if (lateType == nullptr || interfaceName == nullptr) return nullptr;
  const auto found = Dictionary().find({lateType, interfaceName});
  return found != Dictionary().end() ? found->second : nullptr;
}

ORXBaseUnknown* ToCreateBOA(ORXBaseUnknown* component, ORXMetaClass* extensionMeta, const IID& iid,
                            ORXExtensionConstructor construct) {
  if (component == nullptr || extensionMeta == nullptr || construct == nullptr) return nullptr;
  ORXBaseUnknown* extension = construct();
  if (extension == nullptr) return nullptr;
  extension->AttachToComponent(component);
  component->KeepExtension(iid, extension);
  return extension;
}
