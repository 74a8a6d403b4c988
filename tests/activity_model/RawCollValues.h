// The values of a list of plain values, in order, for comparing in a test.
#pragma once

#include <vector>

#include "ORXRawColl.h"

template <class T>
std::vector<T> Values(const ORXRawColl<T>& list) {
  std::vector<T> values;
  for (int position = 1; position <= list.Size(); ++position) values.push_back(list[position]);
  return values;
}
