// A notification that an object was navigated to. Callers send it through
// the platform's notification mechanism; the object is a plain pointer.
#pragma once

#include "ORXModify.h"
#include "VKTNavigatedEvent.h"

class VKTNavigateNotify : public ORXModify {
  ORX_DECLARE_META_CLASS(VKTNavigateNotify)

 public:
  VKTNavigateNotify(ORXBaseUnknown* object, VKTNavigatedEvent event);
  VKTNavigateNotify(const VKTNavigateNotify& other);
  VKTNavigateNotify& operator=(const VKTNavigateNotify&) = delete;

  // Null: the class is not created through its meta-class.
  static ORXBaseUnknown* CreateItself();

  VKTNavigatedEvent GetNotifType() const { return _event; }
  ORXBaseUnknown* GetObjectW() const { return _object; }

 protected:
  ~VKTNavigateNotify() override;

 private:
  ORXBaseUnknown* _object;
  VKTNavigatedEvent _event;
};
