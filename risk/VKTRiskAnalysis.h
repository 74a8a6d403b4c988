// Schedule risk by sampling: the durations of the activities given uncertain
// durations, correlation groups and risk events are drawn per sample
// (VKTRiskDraws) and the plan is scheduled again for each sample on a copy
// of one network, stated once as a solve pass states it, in which only the
// lengths of those activities change (ORXVeltLengthVariant). Each sample
// also finds its latest times against its own finish, for the criticality.
//
// Samples run on threads in batches fixed by their index; every figure is
// merged from integer counts and sums, so a run gives the same figures
// whatever the number of threads. A run may also be prepared once, its
// samples run in ranges (here or by other processes that prepared the same
// run) and the ranges' partial figures merged: the same figures again. Children of collapsed activities are not
// in the network and get no figures; their collapsed parent gets them as the
// leaf it is there. Parents' starts are aligned on their earliest child as
// a pass aligns them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ORXHandle.h"
#include "VKTITimedActivity.h"
#include "VKTModelCustomizedTimeSolver.h"
#include "risk/VKTRiskPartial.h"
#include "risk/VKTRiskResults.h"
#include "risk/VKTUncertainDuration.h"

struct VKTRiskSettings {
  std::int64_t samples = 1000;
  std::uint64_t seed = 1;
  // 0: one per core.
  int threads = 0;
  int timeType = 11;
  std::optional<double> deadline;
  // Called now and then on the caller's thread with the samples done.
  std::function<void(std::int64_t done, std::int64_t total)> progress;
};

class VKTRiskAnalysis {
 public:
  // On the editable network of `solver`, built and linked.
  explicit VKTRiskAnalysis(VKTModelCustomizedTimeSolver* solver);
  ~VKTRiskAnalysis();
  VKTRiskAnalysis(const VKTRiskAnalysis&) = delete;
  VKTRiskAnalysis& operator=(const VKTRiskAnalysis&) = delete;

  void SetUncertainDuration(const VKTITimedActivity_var& activity, const VKTUncertainDuration& duration);
  // Activities whose durations have rank correlation `rho` pairwise.
  void AddCorrelationGroup(const std::vector<VKTITimedActivity_var>& activities, double rho);
  // With `probability`, each of `activities` lasts `addedDuration` longer.
  void AddRiskEvent(double probability, double addedDuration, const std::vector<VKTITimedActivity_var>& activities);

  // Runs the samples; false with `error` when the inputs do not fit the
  // network, the plan cannot be scheduled with its own durations, or memory
  // runs out. A run in which every sample fails answers true, with the count.
  // Prepare, RunRange over every sample and Merge.
  bool Run(const VKTRiskSettings& settings, VKTRiskResults& results, std::string& error);

  // States the network for `settings` and checks the inputs against it;
  // false with `error` as Run.
  bool Prepare(const VKTRiskSettings& settings, std::string& error);
  // The threads (0: one per core) and progress call of the next ranges and
  // merge, in place of the settings'; the figures do not depend on them.
  void SetSampling(int threads, std::function<void(std::int64_t done, std::int64_t total)> progress);
  // Samples [first, end) of the prepared run, on the settings' threads.
  bool RunRange(std::int64_t first, std::int64_t end, VKTRiskPartial& partial, std::string& error);
  // The results of the prepared run from partials that cover its samples
  // once each, in any order; false when they do not, or come from another run.
  bool Merge(std::vector<VKTRiskPartial> partials, VKTRiskResults& results, std::string& error);

 private:
  struct Prepared;
  // The steps above, which let std::bad_alloc through.
  bool PrepareRun(const VKTRiskSettings& settings, std::string& error);
  bool SampleRange(std::int64_t first, std::int64_t end, VKTRiskPartial& partial, std::string& error);
  bool MergePartials(std::vector<VKTRiskPartial> partials, VKTRiskResults& results, std::string& error);

  struct GroupInput {
    std::vector<const void*> activities;
    double rho = 0.0;
  };
  struct EventInput {
    double probability = 0.0;
    double addedDuration = 0.0;
    std::vector<const void*> activities;
  };

  ORXHandle<VKTModelCustomizedTimeSolver> _solver;
  std::unordered_map<const void*, VKTUncertainDuration> _durations;
  std::vector<const void*> _durationOrder;
  std::vector<GroupInput> _groups;
  std::vector<EventInput> _events;
  std::unique_ptr<Prepared> _prepared;
};
