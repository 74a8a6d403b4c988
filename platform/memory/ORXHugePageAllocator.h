// An allocator for the large arrays of a big model (std::vector<T,
// ORXHugePageAllocator<T>>): storage of 2 MiB or more comes straight from the
// system (or another source with the same Map and Unmap), marked for huge
// pages, so that filling it takes one page fault per 2 MiB instead of one per
// 4 KiB. Smaller storage comes from operator new.
#pragma once

#include <cstddef>
#include <new>

// The system's blocks of the platform's slab source, zero-filled and aligned
// to a huge page; declared here so that the allocator's users see no more of
// the slab source than these two calls.
class ORXHugePageBlocks {
 public:
  static constexpr std::size_t HugePageBytes = std::size_t{1} << 21;
  // A block of at least `bytes` bytes; throws std::bad_alloc as operator new does.
  static void* Map(std::size_t bytes);
  // Gives back a block of Map with the same `bytes`.
  static void Unmap(void* block, std::size_t bytes);
};

template <class T, class Source = ORXHugePageBlocks>
class ORXHugePageAllocator {
 public:
  using value_type = T;

  ORXHugePageAllocator() noexcept = default;
  template <class Other>
  ORXHugePageAllocator(const ORXHugePageAllocator<Other, Source>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = count * sizeof(T);
    if (Mapped(bytes)) return static_cast<T*>(Source::Map(bytes));
    return static_cast<T*>(::operator new (bytes, std::align_val_t{alignof(T)}));
  }
  void deallocate(T* values, std::size_t count) noexcept {
    const std::size_t bytes = count * sizeof(T);
    if (Mapped(bytes)) {
      Source::Unmap(values, bytes);
      return;
    }
    ::operator delete (values, std::align_val_t{alignof(T)});
  }

  template <class Other>
  bool operator==(const ORXHugePageAllocator<Other, Source>&) const noexcept {
    return true;
  }

 private:
  static bool Mapped(std::size_t bytes) { return bytes >= ORXHugePageBlocks::HugePageBytes; }
};
