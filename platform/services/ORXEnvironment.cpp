/*
 * Looks up an environment variable; a null name gives null.
 */
#include "ORXEnvironment.h"

#include <cstdlib>

const char* ORXGetEnv(const char* name) {
  if (name == nullptr) return nullptr;
  return std::getenv(name);
}
