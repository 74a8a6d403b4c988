// Class-level allocation for a component class with many instances: objects
// of exactly T come from one pool of their size, shared by the process.
// Objects of a derived class, whose size differs, come from operator new, and
// so does every object of a build with the address sanitizer, so that it
// still sees each object's lifetime and reports leaks and uses after free.
#pragma once

#include <cstddef>
#include <new>

#include "ORXCompiler.h"
#include "ORXFixedBlockPool.h"
#include "ORXSlabSource.h"


template <class T>
class ORXClassPool {
 public:
  // Memory for one object of `bytes` bytes.
  static void* Allocate(std::size_t bytes) {
    if (!Pooled(bytes)) return ::operator new(bytes);
    return Pool().Allocate();
  }
  // Gives back memory of Allocate with the same `bytes`; nothing for null.
  static void Free(void* memory, std::size_t bytes) {
    if (memory == nullptr) return;
    if (!Pooled(bytes)) {
      ::operator delete(memory);
      return;
    }
    Pool().Free(memory);
  }
  // The number of pooled objects alive, for tests.
  static std::size_t InUse() { return Pooled(sizeof(T)) ? Pool().InUse() : 0; }

 private:
  static bool Pooled(std::size_t bytes) {
#ifdef ORX_ADDRESS_SANITIZER
    (void)bytes;
    return false;
#else
    return bytes == sizeof(T);
#endif
  }
  // Never destroyed, so that objects released at exit can still come back.
  static ORXFixedBlockPool& Pool() {
    static_assert(sizeof(T) <= ORXSlabSource::SlabBytes / 64, "a pooled object is small");
    static ORXFixedBlockPool* pool = new ORXFixedBlockPool(sizeof(T), alignof(T));
    return *pool;
  }
};
