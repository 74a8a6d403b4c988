// A copy of a propagated network in which only fixed task lengths change
// (ORXVeltLengthVariant). It keeps its own graphs of the earliest and the
// latest values, built once from the network, and its own partner weights,
// where a task's length lives: setting a length writes four weights and
// rebuilds nothing. The lower and upper bounds of points are copied with
// them, so the copy reads nothing of the network after it is made.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "DifferenceGraph.h"
#include "EarliestTimeSolver.h"
#include "LargeArray.h"
#include "ORXVeltLengthVariant.h"
#include "TimeArithmetic.h"
#include "VeltNetwork.h"

namespace velt {

class VeltLengthVariant final : public ORXVeltLengthVariant {
 public:
  // Copies `network`, whose last propagation reached every point; may throw
  // std::bad_alloc.
  explicit VeltLengthVariant(const VeltNetwork& network);

  HRESULT SetFixedLength(std::int32_t declared, std::int64_t length) override;
  HRESULT Propagate() override;
  HRESULT GetDeclaredValueRange(std::int32_t first, std::int32_t count, std::int64_t* starts,
                                std::int64_t* ends) const override;
  HRESULT PropagateLatest(std::int32_t declared, unsigned char part, std::int64_t horizon) override;
  HRESULT GetLatestValueRange(std::int32_t first, std::int32_t count, std::int64_t* starts,
                              std::int64_t* ends) const override;
  HRESULT FindCritical(std::int32_t declared, unsigned char part) override;
  HRESULT GetCriticalRange(std::int32_t first, std::int32_t count, std::uint8_t* critical) const override;

 private:
  bool marked(std::int32_t point) const { return criticalMarks_[point] == criticalMark_; }
  bool validRange(std::int32_t first, std::int32_t count) const {
    return first >= 0 && count >= 0 && first <= static_cast<std::int32_t>(firstPoints_.size()) - count;
  }
  // Runs the quick solve, and the full one when the quick one gives up.
  static bool solve(EarliestTimeSolver& solver, const std::vector<std::pair<std::int32_t, Time>>& sources);

  LargeArray<std::int32_t> partners_;
  LargeArray<Time> partnerWeights_;
  // Per declared variable: its first point, and whether it is a task.
  std::vector<std::int32_t> firstPoints_;
  std::vector<std::uint8_t> tasks_;
  std::vector<std::pair<std::int32_t, Time>> lowerBounds_;
  std::vector<std::pair<std::int32_t, Time>> upperBounds_;
  DifferenceGraph earliestGraph_;
  DifferenceGraph turnedGraph_;
  EarliestTimeSolver earliest_{earliestGraph_};
  EarliestTimeSolver latest_{turnedGraph_};
  bool solved_ = false;
  bool latestSolved_ = false;
  // A point is critical when its mark is the current one, so that a walk
  // needs no reset of the marks.
  std::vector<std::uint32_t> criticalMarks_;
  std::uint32_t criticalMark_ = 0;
  bool criticalFound_ = false;
  std::vector<std::int32_t> walk_;
  std::vector<std::pair<std::int32_t, Time>> latestSource_;
};

}  // namespace velt
