// What one pass finds out as it runs and hands from stage to stage: the
// reports for its caller, the first value that its network could not state,
// and, while a network to be kept is stated, the record that numbers its
// relations. The pass owns it; the service reaches the running pass's
// through a pointer, and between passes a state of its own, which keeps the
// reports of the pass that ran last and serves networks built outside passes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class VKTKeptPassNetworks;
class VKTUnitTimeSolver;

struct PassState {
  // A value that a network could not state: the name of its activity and
  // the value in time units.
  struct RefusedValue {
    std::string activityName;
    double time = 0.0;
  };

  // The pass reported an unsolvable delay mode.
  bool reportedDelayMode = false;
  // The pass failed on a value it could not state or whose times left the
  // range; its warning then says so.
  bool refusedValueReported = false;
  // The unit solvers that the walks of the pass left out.
  int solversLeftOut = 0;
  // The first value that the network being built could not state.
  std::optional<RefusedValue> refusedValue;
  // Set while a network to be kept is stated, to number its relations, and
  // the relations its hierarchy gave.
  VKTKeptPassNetworks* statementRecord = nullptr;
  std::int32_t hierarchyRelations = 0;
  // The solvers, by position, whose reset a kept pass wrote into their
  // activities before it found a changed input; the new statement leaves
  // those writes out.
  std::vector<VKTUnitTimeSolver*> activitiesReset;

  // What the caller hears of the pass once it is over; moved, so that it
  // allocates nothing while a pass that ran out of memory unwinds.
  void KeepReportsOf(PassState& pass) noexcept {
    reportedDelayMode = pass.reportedDelayMode;
    refusedValueReported = pass.refusedValueReported;
    solversLeftOut = pass.solversLeftOut;
    refusedValue = std::move(pass.refusedValue);
  }
};
