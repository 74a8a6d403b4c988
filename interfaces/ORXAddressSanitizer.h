// Defines ORX_ADDRESS_SANITIZER in a build with the address sanitizer, where
// the pools step aside or poison what they hold so that the sanitizer still
// sees every use of memory.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define ORX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORX_ADDRESS_SANITIZER 1
#endif
#endif
