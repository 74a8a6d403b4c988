// Identifiers of interfaces and classes in the component model. Two
// identifiers are equal when their names are equal, so that identifiers
// compare the same across separately built modules.
#pragma once

#include <cstring>

struct IID {
  const char* name = "";

  friend bool operator==(const IID& a, const IID& b) { return a.name == b.name || std::strcmp(a.name, b.name) == 0; }
};
