// Model-change notifications: the object that changed, the interface under
// which it changed, and a number whose meaning is the sender's.
#pragma once

#include <cstddef>

#include "ORXBaseUnknown.h"

class ORXModify : public ORXBaseUnknown {
  ORX_DECLARE_META_CLASS(ORXModify)

 public:
  ORXModify(ORXBaseUnknown* object, const IID& interfaceId, int information);
  ORXModify(const ORXModify& other);

  // A new notification with the same content, owned by the caller.
  virtual ORXModify* Clone() const;

  ORXBaseUnknown* GetModifiedObject() const { return _object; }
  const IID& GetInterfaceId() const { return _interfaceId; }
  int GetInformation() const { return _information; }

  static void* operator new(std::size_t size);
  static void operator delete(void* memory);

 protected:
  ~ORXModify() override;

 private:
  ORXBaseUnknown* _object;
  IID _interfaceId;
  int _information;
};
