// A system of difference constraints value(target) >= value(source) + weight
// over points 0 .. pointCount() - 1, stored by target: each point has a row of
// in-edges in one contiguous array, and at most one more in-edge from its
// partner (the other end of its task), which is kept beside the row so that the
// task's length needs no stored edge.
#pragma once

#include <cstdint>
#include <vector>

#include "TimeArithmetic.h"

namespace velt {

struct DifferenceGraph {
  // The partner field of a point without a partner edge.
  static constexpr std::int32_t kNoPartner = -1;
  // The record of a partner edge: the length of the point's task.
  static constexpr std::int32_t kLengthRecord = -2;

  // One stored in-edge; `record` names the constraint it comes from.
  struct InEdge {
    std::int32_t source;
    std::int32_t record;
    Time weight;
  };

  // A point's row is inEdges[firstInEdge, next point's firstInEdge).
  struct Row {
    std::int32_t firstInEdge;
    std::int32_t partner;
    Time partnerWeight;
  };

  std::vector<Row> rows;  // pointCount() + 1 entries; the last one closes the final row
  std::vector<InEdge> inEdges;

  std::int32_t pointCount() const { return rows.empty() ? 0 : static_cast<std::int32_t>(rows.size()) - 1; }
};

}  // namespace velt
