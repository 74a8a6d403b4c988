// Writes the failures of a propagation as ORXVeltError records, whose code is
// the VeltFailureCode below. Items name points: the text is the variable's
// name, the value its part (1 start, 2 end, 0 an instant's one value), except
// the first item of an IncoherentLag record, which names the relation.
//
//   IncoherentLag   a cycle (or a contradiction between a lower and an upper
//                   bound) runs through the upper end of the lag range of a
//                   relation: message ORXVeltIncoherentMessage, items
//                   {"relation", code}, the `from` point, the `to` point. It
//                   comes first and the record that details the failure follows.
//   PositiveCycle   "Cycle of positive lag": the cycle's points in the order
//                   of its constraints, from predecessor to successor.
//   RangeExceeded   "Range restriction cannot hold": the chain of points from
//                   the one whose lower bound starts it to the one whose
//                   upper bound it exceeds.
//   EmptyRange      "Empty range": a range with min > max; items: the
//                   restricted part (3 for a task's length), or for a lag the
//                   relation's `from` and `to` points.
//   TimeOutOfRange  "Time out of range": the chain of points that carries a
//                   value past the limits of 64-bit times.
//   OutOfMemory     "Out of memory", no items.
#pragma once

#include <cstdint>
#include <vector>

#include "EarliestTimeSolver.h"
#include "ORXVeltManager.h"
#include "VeltNetwork.h"

namespace velt {

enum class VeltFailureCode : std::int32_t {
  IncoherentLag = 1,
  PositiveCycle = 2,
  RangeExceeded = 3,
  EmptyRange = 4,
  TimeOutOfRange = 5,
  OutOfMemory = 6,
};

class VeltErrorReport {
 public:
  using Path = std::vector<EarliestTimeSolver::Step>;

  VeltErrorReport(const VeltNetwork& network, std::vector<ORXVeltError>& errors) : network_(network), errors_(errors) {}

  void emptyRange(const VeltNetwork::EmptyRange& range);
  void positiveCycle(const Path& cycle);
  void rangeExceeded(const Path& chain);
  void timeOutOfRange(const Path& chain);
  void outOfMemory();

 private:
  void incoherentLag(std::int32_t relation);
  void incoherentLagOnPath(const Path& path);
  void pathRecord(VeltFailureCode code, const char* message, const Path& path);
  ORXVeltErrorItem pointItem(std::int32_t point) const;

  const VeltNetwork& network_;
  std::vector<ORXVeltError>& errors_;
};

}  // namespace velt
