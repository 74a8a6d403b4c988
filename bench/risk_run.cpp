// A whole risk run on a plan of 100,000 activities: a root, phases of 99
// tasks, each task after one of the forty before it in four cases of five,
// every task's duration triangular from 0.7 to 1.8 times its own.
//
//   BM_RiskRun/threads:T   one Run of 1024 samples on T threads (1 and 8):
//                          the statement, the copies, the samples with their
//                          counts, the sensitivity pass and the figures;
//                          time_per_sample is the run's time over 1024
//
// Beside bench_velt_propagate's BM_VeltRiskSample, which times a sample's
// propagation and critical marks alone, this shows what the counts and the
// second pass add at this size.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ActivityTree.h"
#include "ActivityTreeBuilder.h"
#include "ORXHandle.h"
#include "ORXSysPreferenceRepository.h"
#include "VKTModelCustomizedTimeSolver.h"
#include "risk/VKTRiskAnalysis.h"
#include "tests/support/SplitMixRandom.h"

namespace {

constexpr int kPhases = 1000;
constexpr int kTasksPerPhase = 99;
constexpr std::int64_t kSamples = 1024;

struct Plan {
  ActivityTree tree;
  ORXHandle<VKTModelCustomizedTimeSolver> solver;
  std::unique_ptr<VKTRiskAnalysis> analysis;
};

// The plan of one benchmark run, released when the run ends.
std::unique_ptr<Plan> MakePlanOfBenchmark() {
  SplitMixRandom random(1);
  ActivityTreeBuilder builder("root");
  std::vector<std::string> names;
  std::vector<double> durations;
  for (int phase = 0; phase < kPhases; ++phase) {
    const std::string phaseName = "P" + std::to_string(phase);
    builder.Child(phaseName, 0.0);
    for (int task = 0; task < kTasksPerPhase; ++task) {
      const std::string name = phaseName + "." + std::to_string(task);
      const double duration = static_cast<double>(random.between(1, 9));
      builder.Child(name, duration, phaseName);
      if (!names.empty() && random.percent(80)) {
        const auto back = static_cast<std::size_t>(random.between(1, 40));
        builder.Precedence(names[names.size() - std::min(back, names.size())], name);
      }
      names.push_back(name);
      durations.push_back(duration);
    }
  }
  auto made = std::make_unique<Plan>(Plan{builder.Build(), nullptr, nullptr});
  for (const auto& activity : made->tree.Activities()) activity->SetKeepsWriteLog(false);
  // Every activity takes part in the network.
  ORXSysPreferenceRepository::CreatePreferenceRepository("VKTTimeSolverPreferences")
      ->WritePreference("MaxUnitSolvers", 1 << 30);
  made->solver = new VKTModelCustomizedTimeSolver(VKTITimedActivity_var(made->tree.Root()), 0, 1);
  made->solver->Release();  // the handle keeps the reference it took
  made->solver->CreateSolversFromDatabaseModel();
  made->solver->LinkSolversFromDatabaseModel();
  made->analysis = std::make_unique<VKTRiskAnalysis>(made->solver.Get());
  for (std::size_t index = 0; index < names.size(); ++index) {
    const double duration = durations[index];
    made->analysis->SetUncertainDuration(
        made->tree.Handle(names[index].c_str()),
        VKTUncertainDuration::MakeTriangular(0.7 * duration, duration, 1.8 * duration));
  }
  return made;
}

void BM_RiskRun(benchmark::State& state) {
  const std::unique_ptr<Plan> madePlan = MakePlanOfBenchmark();
  Plan& plan = *madePlan;
  VKTRiskSettings settings;
  settings.samples = kSamples;
  settings.threads = static_cast<int>(state.range(0));
  VKTRiskResults results;
  std::string error;
  for (auto _ : state) {
    if (!plan.analysis->Run(settings, results, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(results.planFinish.mean);
  }
  state.counters["time_per_sample"] = benchmark::Counter(
      static_cast<double>(kSamples), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["activities"] = static_cast<double>(results.activities.size());
}

BENCHMARK(BM_RiskRun)->Arg(1)->Arg(8)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
