// The compiler-specific spellings the code uses, each with a plain C++
// fallback, so that it builds with any C++20 compiler. Defining ORX_PORTABLE
// takes every fallback, so that a build can check them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#if !defined(ORX_PORTABLE) && (defined(__GNUC__) || defined(__clang__))
#define ORX_GNU_BUILTINS 1
#endif

// Inlines a function by force. A function that only prefetches has no effect
// that GCC counts, so without this it may drop the call, prefetch and all.
#ifdef ORX_GNU_BUILTINS
#define ORX_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define ORX_ALWAYS_INLINE inline
#endif

// Keeps a function out of line: a rare path that would crowd its caller.
#ifdef ORX_GNU_BUILTINS
#define ORX_NOINLINE [[gnu::noinline]]
#else
#define ORX_NOINLINE
#endif

// Asks the processor for the cache line that holds `address`, to be read or
// to be written; never faults, and does nothing without the builtin. Ask
// only for memory the library owns, and only where a benchmark shows a gain.
#ifdef ORX_GNU_BUILTINS
#define ORX_PREFETCH(address) __builtin_prefetch(address)
#define ORX_PREFETCH_FOR_WRITE(address) __builtin_prefetch(address, 1)
#else
#define ORX_PREFETCH(address) ((void)(address))
#define ORX_PREFETCH_FOR_WRITE(address) ((void)(address))
#endif

// The cache line that prefetching and layouts count in.
inline constexpr std::size_t ORXCacheLineBytes = 64;

// Asks for every cache line of `*object`, an object of the library's own.
template <class T>
ORX_ALWAYS_INLINE void ORXPrefetchObject(const T* object) {
  const auto* bytes = reinterpret_cast<const char*>(object);
  for (std::size_t offset = 0; offset < sizeof(T); offset += ORXCacheLineBytes) ORX_PREFETCH(bytes + offset);
}
template <class T>
ORX_ALWAYS_INLINE void ORXPrefetchObjectForWrite(const T* object) {
  const auto* bytes = reinterpret_cast<const char*>(object);
  for (std::size_t offset = 0; offset < sizeof(T); offset += ORXCacheLineBytes) ORX_PREFETCH_FOR_WRITE(bytes + offset);
}

// Defined in a build with the address sanitizer, whose pools then poison the
// blocks nobody may use.
#if defined(__SANITIZE_ADDRESS__)
#define ORX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORX_ADDRESS_SANITIZER 1
#endif
#endif

// Stores a + b in `sum` and answers false, or answers true when the sum
// leaves the range of 64 bits (`sum` then unspecified).
inline bool ORXAddOverflows(std::int64_t a, std::int64_t b, std::int64_t& sum) {
#ifdef ORX_GNU_BUILTINS
  return __builtin_add_overflow(a, b, &sum);
#else
  constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
  if ((b > 0 && a > max - b) || (b < 0 && a < min - b)) return true;
  sum = a + b;
  return false;
#endif
}

// The same for a - b.
inline bool ORXSubtractOverflows(std::int64_t a, std::int64_t b, std::int64_t& difference) {
#ifdef ORX_GNU_BUILTINS
  return __builtin_sub_overflow(a, b, &difference);
#else
  constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
  if ((b < 0 && a > max + b) || (b > 0 && a < min + b)) return true;
  difference = a - b;
  return false;
#endif
}
