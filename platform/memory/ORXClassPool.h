// Class-level allocation for a component class with many instances: objects
// of exactly T come from one pool of their size, shared by the process.
// Objects of a derived class, whose size differs, come from operator new. In a
// build with the address sanitizer the pool poisons every block nobody holds,
// so that a use after free of a pooled object is reported.
#pragma once

#include <cstddef>
#include <new>

#include "ORXFixedBlockPool.h"
#include "ORXSlabSource.h"

template <class T>
class ORXClassPool {
 public:
  // Memory for one object of `bytes` bytes.
  static void* Allocate(std::size_t bytes) {
    if (!Pooled(bytes)) return ::operator new (bytes, std::align_val_t{alignof(T)});
    return Pool().Allocate();
  }
  // Gives back memory of Allocate with the same `bytes`; nothing for null.
  static void Free(void* memory, std::size_t bytes) {
    if (memory == nullptr) return;
    if (!Pooled(bytes)) {
      ::operator delete (memory, std::align_val_t{alignof(T)});
      return;
    }
    Pool().Free(memory);
  }
  // The number of pooled objects alive, for tests.
  static std::size_t InUse() { return Pooled(sizeof(T)) ? Pool().InUse() : 0; }

 private:
  static bool Pooled(std::size_t bytes) { return bytes == sizeof(T); }
  // Never destroyed, so that objects released at exit can still come back.
  static ORXFixedBlockPool& Pool() {
    static_assert(sizeof(T) <= ORXSlabSource::SlabBytes / 64, "a pooled object is small");
    static ORXFixedBlockPool* pool = new ORXFixedBlockPool(sizeof(T), alignof(T));
    return *pool;
  }
};
