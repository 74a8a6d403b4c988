// The checks of the fuzz targets. A property that fails prints what failed and
// aborts, so that the fuzzer keeps the input and a replay of it fails.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

inline void FuzzCheck(bool holds, const char* property, const std::string& detail = "") {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", property);
  if (!detail.empty()) std::fprintf(stderr, "%s\n", detail.c_str());
  std::abort();
}
