#include <cstdio>
#include <cstdlib>

#include "ORXHandle.h"

void ORXNullHandleError(const char* interfaceName) {
  std::fprintf(stderr, "ORX null handle used: %s_var\n", interfaceName != nullptr ? interfaceName : "?");
  std::fflush(stderr);
  std::abort();
}
