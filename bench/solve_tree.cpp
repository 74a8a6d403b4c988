// Full solves of generated activity trees: nested activities (eight children
// per parent) with a relation of every kind between neighbouring siblings,
// some lower bounds and some instants. Reports, per activity, the time of
// building the unit-solver tree, of linking it, of each solve pass and of
// releasing the service and the tree, and the process's peak resident memory
// so far (sizes run in ascending order, so each row shows the peak up to its
// size).
//
// PassAgainstPropagation runs one pass of time type 11 in its three stages
// and prints, per unit solver of the pass's network, the whole pass next to
// the propagation of that same network: `propagate_ns` is the pass's own
// Propagate (which builds the manager's graph), `repropagate_ns` a second
// Propagate of the same manager on the graph already built, as
// BM_VeltPropagate measures it. `pass_over_propagate` and
// `pass_over_repropagate` are the ratios.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <string>
#include <vector>

#include "ActivityTree.h"
#include "ActivityTreeBuilder.h"
#include "ORXSysPreferenceRepository.h"
#include "network/VKTUnitTimeSolver.h"
#include "propagation/VKTSolveVariant.h"
#include "service/VKTTimeSolverService.h"

namespace {

constexpr int ChildrenPerParent = 8;

std::string NameOf(int index) {
  std::string name = std::to_string(index);
  name.insert(name.begin(), 'A');
  return name;
}

// Activity i > 0 hangs below activity (i - 1) / 8; activity 0 is the root.
// Each activity that is not the first child of its parent is related to the
// sibling before it, the kind and the delay mode turning with its index.
ActivityTree GenerateTree(int activityCount) {
  ActivityTreeBuilder builder(NameOf(0));
  for (int index = 1; index < activityCount; ++index) {
    const bool isLeaf = index * ChildrenPerParent + 1 >= activityCount;
    const double duration = !isLeaf ? 0.0 : index % 17 == 0 ? 0.0 : 1.0 + index % 5;
    builder.Child(NameOf(index), duration, NameOf((index - 1) / ChildrenPerParent));
    if (index % 97 == 0) builder.LowerBound(NameOf(index), static_cast<double>(index % 13));
    if ((index - 1) % ChildrenPerParent == 0) continue;
    const std::string previous = NameOf(index - 1);
    const int mode = (index / 4) % 3;
    switch (index % 4) {
      case 0: builder.Precedence(previous, NameOf(index)); break;
      case 1: builder.StartStart(previous, NameOf(index), 0.5, mode); break;
      case 2: builder.EndEnd(previous, NameOf(index), 0.5, mode); break;
      default: builder.DelayPrecedence(previous, NameOf(index), 0.25, mode); break;
    }
  }
  ActivityTree tree = builder.Build();
  // The benchmark measures the solver, not the model's write log.
  for (const auto& activity : tree.Activities()) activity->SetKeepsWriteLog(false);
  return tree;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double PeakResidentMebibytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

// Arguments: the number of activities, and 1 (time type 11 only) or 14.
void SolveTree(benchmark::State& state) {
  const int activityCount = static_cast<int>(state.range(0));
  const bool allTimeTypes = state.range(1) == 14;
  std::vector<int> timeTypes;
  if (allTimeTypes) {
    for (int timeType = 1; timeType <= 14; ++timeType) timeTypes.push_back(timeType);
  } else {
    timeTypes.push_back(11);
  }
  ActivityTree tree = GenerateTree(activityCount);
  const VKTITimedActivity_var rootActivity(tree.Root());

  double buildSeconds = 0.0;
  double linkSeconds = 0.0;
  double releaseSeconds = 0.0;
  std::vector<double> passSeconds(timeTypes.size(), 0.0);
  bool solved = true;
  for (auto _ : state) {
    auto* root = new VKTUnitTimeSolver(rootActivity);
    auto* service = new VKTTimeSolverService(root, 0);
    auto start = std::chrono::steady_clock::now();
    service->BuildSolverTree(root);
    buildSeconds += SecondsSince(start);
    start = std::chrono::steady_clock::now();
    service->LinkSolvers();
    linkSeconds += SecondsSince(start);
    ORXUnicodeString warning;
    for (std::size_t pass = 0; pass < timeTypes.size(); ++pass) {
      start = std::chrono::steady_clock::now();
      solved = service->SolvePass(timeTypes[pass], warning) == S_OK && solved;
      passSeconds[pass] += SecondsSince(start);
    }
    start = std::chrono::steady_clock::now();
    service->Release();
    root->Release();
    releaseSeconds += SecondsSince(start);
  }
  if (!solved) state.SkipWithError("a pass failed: the generated network is not consistent");

  const double perActivity = 1e9 / static_cast<double>(state.iterations()) / activityCount;
  state.counters["build_ns"] = buildSeconds * perActivity;
  state.counters["link_ns"] = linkSeconds * perActivity;
  state.counters["release_ns"] = releaseSeconds * perActivity;
  double allPasses = 0.0;
  for (std::size_t pass = 0; pass < timeTypes.size(); ++pass) {
    state.counters["pass" + std::to_string(timeTypes[pass]) + "_ns"] = passSeconds[pass] * perActivity;
    allPasses += passSeconds[pass];
  }
  state.counters["mean_pass_ns"] = allPasses * perActivity / static_cast<double>(timeTypes.size());
  state.counters["peak_rss_MiB"] = PeakResidentMebibytes();
  state.SetItemsProcessed(state.iterations() * activityCount);
}

// Lets every unit solver of the largest tree take part in the passes.
void AllowEveryUnitSolver() {
  ORXSysPreferenceRepository::CreatePreferenceRepository("VKTTimeSolverPreferences")
      ->WritePreference("MaxUnitSolvers", 2000000);
}

// Argument: the number of activities.
void PassAgainstPropagation(benchmark::State& state) {
  const int activityCount = static_cast<int>(state.range(0));
  AllowEveryUnitSolver();
  ActivityTree tree = GenerateTree(activityCount);
  const VKTITimedActivity_var rootActivity(tree.Root());
  auto* root = new VKTUnitTimeSolver(rootActivity);
  auto* service = new VKTTimeSolverService(root, 0);
  service->BuildSolverTree(root);
  service->LinkSolvers();

  constexpr int timeType = 11;
  const VKTModelVariant variant;
  double stateSeconds = 0.0;
  double propagateSeconds = 0.0;
  double repropagateSeconds = 0.0;
  double applySeconds = 0.0;
  double solverCount = 0.0;
  bool solved = true;
  for (auto _ : state) {
    VKTTimeSolverService::PassNetwork network;
    auto start = std::chrono::steady_clock::now();
    service->StatePassNetwork(timeType, variant, network);
    stateSeconds += SecondsSince(start);
    start = std::chrono::steady_clock::now();
    solved = service->PropagatePassNetwork(network) && solved;
    propagateSeconds += SecondsSince(start);
    start = std::chrono::steady_clock::now();
    service->ApplyPassResults(network, timeType, variant);
    applySeconds += SecondsSince(start);
    // Outside the pass: the same network propagated once more.
    start = std::chrono::steady_clock::now();
    network.manager->Propagate(1, 0, 0, false);
    repropagateSeconds += SecondsSince(start);
    solverCount = network.solvers.Size();
  }
  service->Release();
  root->Release();
  if (!solved) state.SkipWithError("a pass failed: the generated network is not consistent");

  const double perSolver = 1e9 / static_cast<double>(state.iterations()) / solverCount;
  const double passSeconds = stateSeconds + propagateSeconds + applySeconds;
  state.counters["solvers"] = solverCount;
  state.counters["state_ns"] = stateSeconds * perSolver;
  state.counters["apply_ns"] = applySeconds * perSolver;
  state.counters["pass_ns"] = passSeconds * perSolver;
  state.counters["propagate_ns"] = propagateSeconds * perSolver;
  state.counters["repropagate_ns"] = repropagateSeconds * perSolver;
  state.counters["pass_over_propagate"] = passSeconds / propagateSeconds;
  state.counters["pass_over_repropagate"] = passSeconds / repropagateSeconds;
  state.counters["peak_rss_MiB"] = PeakResidentMebibytes();
}

}  // namespace

BENCHMARK(PassAgainstPropagation)
    ->ArgName("activities")
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(SolveTree)
    ->ArgNames({"activities", "time_types"})
    ->ArgsProduct({{1000, 10000, 100000}, {1, 14}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
