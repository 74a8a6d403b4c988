// Reference-counted handles. A handle holds one reference on its object;
// assigning a pointer or handle of another interface performs the interface
// cast and leaves the handle null when the interface is not offered. Using a
// null handle is a loud error (ORXNullHandleError), never undefined behaviour.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "ORXBaseUnknown.h"

// Reports the use of a null handle and aborts the process.
[[noreturn]] void ORXNullHandleError(const char* interfaceName);

template <class I>
class ORXHandle {
 public:
  ORXHandle() = default;
  ORXHandle(std::nullptr_t) {}
  ORXHandle(I* object) : _object(object) {
    if (_object != nullptr) _object->AddRef();
  }
  template <class J, class = std::enable_if_t<!std::is_same_v<I, J>>>
  ORXHandle(J* object) : _object(Cast(object)) {}
  ORXHandle(const ORXHandle& other) : ORXHandle(other._object) {}
  ORXHandle(ORXHandle&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}
  template <class J, class = std::enable_if_t<!std::is_same_v<I, J>>>
  ORXHandle(const ORXHandle<J>& other) : _object(Cast(other.Get())) {}

  ~ORXHandle() { Reset(); }

  ORXHandle& operator=(const ORXHandle& other) {
    ORXHandle copy(other);
    Swap(copy);
    return *this;
  }
  ORXHandle& operator=(ORXHandle&& other) noexcept {
    ORXHandle moved(std::move(other));
    Swap(moved);
    return *this;
  }
  ORXHandle& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }
  template <class J>
  ORXHandle& operator=(J* object) {
    ORXHandle cast(object);
    Swap(cast);
    return *this;
  }
  template <class J, class = std::enable_if_t<!std::is_same_v<I, J>>>
  ORXHandle& operator=(const ORXHandle<J>& other) {
    ORXHandle cast(other);
    Swap(cast);
    return *this;
  }

  I* operator->() const {
    if (_object == nullptr) ORXNullHandleError(I::interfaceId.name);
    return _object;
  }
  I& operator*() const { return *operator->(); }
  operator I*() const { return _object; }
  I* Get() const { return _object; }
  bool IsNull() const { return _object == nullptr; }

  // Hands the held reference over to the caller and leaves the handle null.
  I* Detach() { return std::exchange(_object, nullptr); }
  void Reset() {
    if (I* object = std::exchange(_object, nullptr)) object->Release();
  }
  void Swap(ORXHandle& other) noexcept { std::swap(_object, other._object); }

 private:
  // The interface I of `object`, with one reference held for this handle.
  template <class J>
  static I* Cast(J* object) {
    if (object == nullptr) return nullptr;
    if constexpr (std::is_base_of_v<I, J>) {
      I* same = object;
      same->AddRef();
      return same;
    } else {
      void* out = nullptr;
      if (object->QueryInterface(I::interfaceId, &out) < 0) return nullptr;
      return static_cast<I*>(out);
    }
  }

  I* _object = nullptr;
};

using ORXBaseUnknown_var = ORXHandle<ORXBaseUnknown>;
