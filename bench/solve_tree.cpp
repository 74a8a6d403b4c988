// Full solves of generated activity trees: nested activities (eight children
// per parent) with a relation of every kind between neighbouring siblings,
// some lower bounds and some instants. Reports, per activity, the time (the
// thread's CPU time) of building the unit-solver tree, of linking it, of each
// solve pass and of releasing the service and the tree, and the process's
// peak resident memory so far (sizes run in ascending order, so each row
// shows the peak up to its size).
//
// PassAgainstPropagation runs one pass of time type 11 in its three stages
// and prints, per unit solver of the pass's network, the whole pass next to
// the propagation of that same network: `propagate_ns` is the pass's own
// Propagate (which builds the manager's graph), `repropagate_ns` a second
// Propagate of the same manager on the graph already built, as
// BM_VeltPropagate measures it. `pass_over_propagate` and
// `pass_over_repropagate` are the ratios.
//
// FourteenTypesAgainstSinglePass runs, on one tree, the driver's solve of
// all fourteen time types and fourteen single passes of time type 11, and
// prints the fourteen-type solve next to the fourteen single passes
// (`fourteen_over_fourteen_single`, below 1 when what every type shares is
// done once).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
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
      case 0:
        builder.Precedence(previous, NameOf(index));
        break;
      case 1:
        builder.StartStart(previous, NameOf(index), 0.5, mode);
        break;
      case 2:
        builder.EndEnd(previous, NameOf(index), 0.5, mode);
        break;
      default:
        builder.DelayPrecedence(previous, NameOf(index), 0.25, mode);
        break;
    }
  }
  ActivityTree tree = builder.Build();
  // The benchmark measures the solver, not the model's write log.
  for (const auto& activity : tree.Activities()) activity->SetKeepsWriteLog(false);
  return tree;
}

// The CPU time of this thread: on a shared machine it leaves out the time
// the thread waits for a core, which a wall clock counts at random.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

double SecondsSince(double start) { return ThreadSeconds() - start; }

// The process's resident memory now, from /proc/self/statm; 0 where it cannot be read.
double ResidentMebibytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0.0;
  long size = 0;
  long resident = 0;
  const int read = std::fscanf(statm, "%ld %ld", &size, &resident);
  std::fclose(statm);
  if (read != 2) return 0.0;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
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
    double start = ThreadSeconds();
    service->BuildSolverTree(root);
    buildSeconds += SecondsSince(start);
    start = ThreadSeconds();
    service->LinkSolvers();
    linkSeconds += SecondsSince(start);
    ORXUnicodeString warning;
    for (std::size_t pass = 0; pass < timeTypes.size(); ++pass) {
      start = ThreadSeconds();
      solved = service->SolvePass(timeTypes[pass], warning) == S_OK && solved;
      passSeconds[pass] += SecondsSince(start);
    }
    start = ThreadSeconds();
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

// A generated tree with its unit-solver tree built and linked, every unit
// solver allowed in the passes.
class LinkedTree {
 public:
  explicit LinkedTree(int activityCount)
      : _tree((AllowEveryUnitSolver(), GenerateTree(activityCount))),
        _root(new VKTUnitTimeSolver(VKTITimedActivity_var(_tree.Root()))),
        _service(new VKTTimeSolverService(_root, 0)) {
    _service->BuildSolverTree(_root);
    _service->LinkSolvers();
  }
  ~LinkedTree() {
    _service->Release();
    _root->Release();
  }
  LinkedTree(const LinkedTree&) = delete;
  LinkedTree& operator=(const LinkedTree&) = delete;

  VKTTimeSolverService* Service() const { return _service; }

 private:
  ActivityTree _tree;
  VKTUnitTimeSolver* _root;
  VKTTimeSolverService* _service;
};

// Argument: the number of activities.
void PassAgainstPropagation(benchmark::State& state) {
  auto linked = std::make_unique<LinkedTree>(static_cast<int>(state.range(0)));
  VKTTimeSolverService* service = linked->Service();

  constexpr int timeType = 11;
  const VKTModelVariant variant;
  double stateSeconds = 0.0;
  double propagateSeconds = 0.0;
  double repropagateSeconds = 0.0;
  double applySeconds = 0.0;
  double solverCount = 0.0;
  double networkMebibytes = 0.0;
  bool solved = true;
  for (auto _ : state) {
    VKTTimeSolverService::PassNetwork network;
    const double residentBefore = ResidentMebibytes();
    double start = ThreadSeconds();
    service->StatePassNetwork(timeType, variant, network);
    stateSeconds += SecondsSince(start);
    start = ThreadSeconds();
    solved = service->PropagatePassNetwork(network) && solved;
    propagateSeconds += SecondsSince(start);
    // The first pass shows it; later ones reuse the memory the earlier freed.
    networkMebibytes = std::max(networkMebibytes, ResidentMebibytes() - residentBefore);
    start = ThreadSeconds();
    service->ApplyPassResults(network, timeType, variant);
    applySeconds += SecondsSince(start);
    // Outside the pass: the same network propagated once more.
    start = ThreadSeconds();
    network.manager->Propagate(1, 0, 0, false);
    repropagateSeconds += SecondsSince(start);
    solverCount = network.solvers.Size();
  }
  linked.reset();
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
  // What the stated and propagated network (manager, list and table) adds to
  // the resident memory, per unit solver.
  state.counters["network_bytes"] = networkMebibytes * 1024.0 * 1024.0 / solverCount;
  state.counters["peak_rss_MiB"] = PeakResidentMebibytes();
}

// Argument: the number of activities.
void FourteenTypesAgainstSinglePass(benchmark::State& state) {
  const int activityCount = static_cast<int>(state.range(0));
  auto linked = std::make_unique<LinkedTree>(activityCount);
  VKTTimeSolverService* service = linked->Service();

  double fourteenSeconds = 0.0;
  double singleSeconds = 0.0;
  bool solved = true;
  for (auto _ : state) {
    ORXUnicodeString warning;
    double start = ThreadSeconds();
    service->FullSolve(warning);
    fourteenSeconds += SecondsSince(start);
    solved = warning.IsEmpty() && solved;
    for (int pass = 0; pass < 14; ++pass) {
      start = ThreadSeconds();
      solved = service->SolvePass(11, warning) == S_OK && solved;
      singleSeconds += SecondsSince(start);
    }
  }
  const int passes = service->GetLastType() - service->GetFirstType() + 1;
  linked.reset();
  if (!solved) state.SkipWithError("a pass failed: the generated network is not consistent");
  if (passes != 14) state.SkipWithError("the driver did not solve fourteen time types");

  const double perActivity = 1e9 / static_cast<double>(state.iterations()) / activityCount;
  state.counters["fourteen_ns"] = fourteenSeconds * perActivity;
  state.counters["single_ns"] = singleSeconds * perActivity / 14.0;
  state.counters["fourteen_singles_ns"] = singleSeconds * perActivity;
  state.counters["fourteen_over_fourteen_single"] = fourteenSeconds / singleSeconds;
  state.counters["peak_rss_MiB"] = PeakResidentMebibytes();
}

}  // namespace

// Three iterations: one of them takes seconds, and one alone is noisy.
BENCHMARK(FourteenTypesAgainstSinglePass)
    ->ArgName("activities")
    ->Arg(100000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(PassAgainstPropagation)->ArgName("activities")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK(SolveTree)
    ->ArgNames({"activities", "time_types"})
    ->ArgsProduct({{1000, 10000, 100000}, {1, 14}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
