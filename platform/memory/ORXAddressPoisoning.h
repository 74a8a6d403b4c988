// Marks memory that a pool holds but nobody may use, so that a build with
// the address sanitizer reports a use after free in pooled blocks; nothing
// in other builds.
#pragma once

#include "ORXCompiler.h"

#ifdef ORX_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#define ORX_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define ORX_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define ORX_POISON(address, size) ((void)(address), (void)(size))
#define ORX_UNPOISON(address, size) ((void)(address), (void)(size))
#endif
