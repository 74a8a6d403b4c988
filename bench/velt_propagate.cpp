// Propagation of networks shaped like a solve's: a breadth-first tree of tasks
// (two to six children each) held by containment, leaves of fixed length, a
// few instants inside their parents, a few lower bounds, and precedences
// between leaves, mostly near each other, one in ten with a maximum lag.
//
//   BM_VeltPropagate/N           Propagate on a manager holding N points, with
//                                maxima that hold without pulling anything
//                                (Propagate builds the graph on its first run
//                                and reuses it while the network stays the same)
//   BM_VeltPropagateBindingMaxima/N
//                                the same with maxima as short as the delays,
//                                which often pull a predecessor later
//   BM_VeltLatest/N              PropagateLatest after one Propagate on the
//                                same network, below the top's earliest end
//   BM_VeltLatestBindingMaxima/N the same on the network of binding maxima
//   BM_VeltBuildAndPropagate/N   the whole life of a manager: declarations,
//                                constraints, Propagate, destruction
//   BM_VeltRiskSample/N          one sample of a risk run on a copy of the
//                                network that changes only lengths
//                                (ORXVeltLengthVariant): every leaf task's
//                                length drawn from a triangular distribution
//                                around its own, Propagate, and each
//                                variable's critical mark against the top's
//                                end (FindCritical)
//   BM_VeltRiskSample/N/threads:8
//                                the same on 8 threads, each with its own copy;
//                                items per second are samples per second
//   BM_TopologicalFloor/N        the floor: one relaxation of every edge of the
//                                first network in a precomputed topological
//                                order (the second differs only in some weights)
//
// time_per_point is the time of one iteration divided by N. After the run a
// line per size gives each Propagate's time over the floor's, the latest
// values' time over the earliest ones' (Propagate's), and a risk sample's
// time over Propagate's, from the
// medians when the run has repetitions (--benchmark_repetitions=5 steadies
// the ratio on a busy machine).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "BenchRatioReporter.h"
#include "ORXVeltLatestValues.h"
#include "ORXVeltLengthVariant.h"
#include "ORXVeltManager.h"
#include "risk/VKTRiskDraws.h"
#include "tests/support/SplitMixRandom.h"

namespace {

// Marks an open bound, and in the floor's graph a point without a value yet. As the lowest number
// it loses every comparison with a real candidate.
constexpr std::int64_t kUnset = std::numeric_limits<std::int64_t>::min();

using Random = SplitMixRandom;

ORXVeltValueInterval range(std::int64_t min, std::int64_t max) {
  ORXVeltValueInterval result;
  if (min != kUnset) result.SetMin(ORXVeltValue(min));
  if (max != kUnset) result.SetMax(ORXVeltValue(max));
  return result;
}

// The calls that state a network, kept so that every benchmark of a size
// states the same one.
struct Network {
  struct Restriction {
    int variable;
    unsigned char part;
    std::int64_t min;
    std::int64_t max;
  };
  // The bounds limit the point of `to` minus the point of `from`; `code` selects which end of each
  // variable is meant.
  struct Relation {
    int from;
    int to;
    unsigned char code;
    std::int64_t min;
    std::int64_t max;
  };

  // `names` and `instant` run in parallel, and the other lists refer to variables by index. The
  // name is the index plus one, so the top task, index 0, is called "1".
  std::vector<std::string> names;
  std::vector<char> instant;
  std::vector<std::pair<int, int>> children;
  std::vector<Restriction> restrictions;
  std::vector<Relation> relations;
  int pointCount = 0;
};

enum class Maxima { Generous, Binding };

Network generateNetwork(int points, Maxima maxima) {
  Network network;
  Random random(static_cast<std::uint64_t>(points));
  const auto add = [&](bool isInstant) {
    network.names.push_back(std::to_string(network.names.size() + 1));
    network.instant.push_back(isInstant);
    network.pointCount += isInstant ? 1 : 2;
    return static_cast<int>(network.names.size()) - 1;
  };
  add(false);
  std::vector<char> hasChildren(1, 0);
  for (int parent = 0; parent < static_cast<int>(network.names.size()) && network.pointCount + 2 <= points; ++parent) {
    if (network.instant[parent]) continue;
    const int childCount = static_cast<int>(random.between(2, 6));
    for (int i = 0; i < childCount && network.pointCount + 2 <= points; ++i) {
      const int child = add(random.percent(3));
      hasChildren.push_back(0);
      hasChildren[parent] = 1;
      if (network.instant[child]) {
        network.relations.push_back({child, parent, ORXVeltStartToStart, kUnset, 0});
        network.relations.push_back({child, parent, ORXVeltStartToEnd, 0, kUnset});
      } else {
        network.children.emplace_back(parent, child);
      }
    }
  }
  network.restrictions.push_back({0, ORXVeltTaskStart, 0, kUnset});

  std::vector<int> leaves;
  for (int variable = 0; variable < static_cast<int>(network.names.size()); ++variable) {
    if (hasChildren[variable]) continue;
    leaves.push_back(variable);
    if (network.instant[variable]) continue;
    const std::int64_t length = random.between(10000, 10000000);
    network.restrictions.push_back({variable, ORXVeltTaskLength, length, length});
    if (random.percent(5))
      network.restrictions.push_back({variable, ORXVeltTaskStart, random.between(0, 1000000000), kUnset});
  }
  constexpr std::int64_t kGenerousMaximum = 1000000000000000;
  for (std::size_t j = 1; j < leaves.size(); ++j) {
    if (!random.percent(80)) continue;
    const auto reach = static_cast<std::int64_t>(std::min<std::size_t>(j, 40));
    const std::size_t i = random.percent(80)
                              ? j - static_cast<std::size_t>(random.between(1, reach))
                              : static_cast<std::size_t>(random.between(0, static_cast<std::int64_t>(j) - 1));
    const std::int64_t delay = random.between(0, 100000);
    const int kind = static_cast<int>(random.between(0, 9));
    Network::Relation relation{leaves[i], leaves[j], ORXVeltEndToStart, 0, kUnset};
    if (kind == 6) relation.min = delay;
    if (kind == 7) relation = {leaves[i], leaves[j], ORXVeltStartToStart, delay, kUnset};
    if (kind == 8) relation.code = ORXVeltEndToEnd;
    if (kind == 9) relation.max = maxima == Maxima::Generous ? kGenerousMaximum : delay;
    network.relations.push_back(relation);
  }
  return network;
}

// Keeps each network for the whole run, so that the floor and the Propagate benchmarks of a size
// work on the same one. Later insertions into the map leave the returned reference valid.
const Network& networkOfSize(int points, Maxima maxima = Maxima::Generous) {
  static std::map<std::pair<int, Maxima>, Network> networks;
  const std::pair key(points, maxima);
  auto found = networks.find(key);
  if (found == networks.end()) found = networks.emplace(key, generateNetwork(points, maxima)).first;
  return found->second;
}

// Declares all variables before any call that refers to them by name. The caller owns the manager,
// and its destruction is timed or not depending on where the caller holds it.
std::unique_ptr<ORXVeltManager> stateNetwork(const Network& network) {
  const bool trace = false;
  std::unique_ptr<ORXVeltManager> manager(ORXVeltManager::Create(0, 4, trace));
  for (std::size_t variable = 0; variable < network.names.size(); ++variable) {
    const char* name = network.names[variable].c_str();
    if (network.instant[variable]) {
      manager->DeclareInstant(name);
    } else {
      manager->DeclareTask(name);
    }
  }
  for (const auto& [parent, child] : network.children) {
    manager->AddChildTask(network.names[parent].c_str(), network.names[child].c_str());
  }
  for (const Network::Restriction& restriction : network.restrictions) {
    manager->RestrictTask(network.names[restriction.variable].c_str(), restriction.part,
                          range(restriction.min, restriction.max), true);
  }
  for (const Network::Relation& relation : network.relations) {
    manager->AddTemporalRelation(network.names[relation.from].c_str(), network.names[relation.to].c_str(),
                                 relation.code, range(relation.min, relation.max), 1, "");
  }
  return manager;
}

void reportPerPoint(benchmark::State& state, int points) {
  state.SetItemsProcessed(state.iterations() * points);
  // The two flags together give time / (iterations * points): an iteration of 50 microseconds at
  // 1000 points shows as 50 ns. `points` is the size asked for, which the network may miss by one.
  state.counters["time_per_point"] = benchmark::Counter(
      static_cast<double>(points), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void propagateRepeatedly(benchmark::State& state, Maxima maxima) {
  const int points = static_cast<int>(state.range(0));
  const std::unique_ptr<ORXVeltManager> manager = stateNetwork(networkOfSize(points, maxima));
  for (auto _ : state) {
    manager->Propagate(1, 0, 0, false);
    benchmark::ClobberMemory();
  }
  // Starts at a value that counts as failure, so only a status of 0 written by the manager passes.
  int status = -1;
  manager->GetSolveStatus(status);
  if (status != 0) state.SkipWithError("the network did not solve");
  reportPerPoint(state, points);
}

void BM_VeltPropagate(benchmark::State& state) { propagateRepeatedly(state, Maxima::Generous); }
void BM_VeltPropagateBindingMaxima(benchmark::State& state) { propagateRepeatedly(state, Maxima::Binding); }

void propagateLatestRepeatedly(benchmark::State& state, Maxima maxima) {
  const int points = static_cast<int>(state.range(0));
  const std::unique_ptr<ORXVeltManager> manager = stateNetwork(networkOfSize(points, maxima));
  // The latest values are reached through a second interface of the same object. The pointer owns
  // nothing and is valid only as long as `manager` lives.
  auto* latest = dynamic_cast<ORXVeltLatestValues*>(manager.get());
  std::int64_t horizon = 0;
  // The order matters: the horizon is the top task's end as this Propagate found it. Both calls
  // stay outside the timed loop, which measures PropagateLatest alone.
  if (latest == nullptr || manager->Propagate(1, 0, 0, false) != S_OK ||
      manager->GetTaskValue("1", ORXVeltTaskEnd, horizon) != S_OK) {
    state.SkipWithError("the network did not solve");
    return;
  }
  HRESULT result = S_OK;
  for (auto _ : state) {
    result = latest->PropagateLatest("1", ORXVeltTaskEnd, horizon);
    benchmark::ClobberMemory();
  }
  if (result != S_OK) state.SkipWithError("the latest values were not found");
  reportPerPoint(state, points);
}

void BM_VeltLatest(benchmark::State& state) { propagateLatestRepeatedly(state, Maxima::Generous); }
void BM_VeltLatestBindingMaxima(benchmark::State& state) { propagateLatestRepeatedly(state, Maxima::Binding); }

// The draws of a risk run over the network's leaf tasks: a triangular
// duration from half to twice each one's length, as Velt values.
struct RiskSampling {
  VKTRiskDraws draws;
  std::vector<std::int32_t> places;
};

RiskSampling riskSamplingOf(const Network& network) {
  RiskSampling sampling;
  sampling.draws.seed = 1;
  for (const Network::Restriction& restriction : network.restrictions) {
    if (restriction.part != ORXVeltTaskLength) continue;
    const auto length = static_cast<double>(restriction.min);
    const auto index = static_cast<std::int32_t>(sampling.draws.durations.size());
    sampling.draws.durations.push_back(VKTUncertainDuration::MakeTriangular(0.5 * length, length, 2.0 * length));
    sampling.draws.lengths.push_back({index, 0.0});
    sampling.places.push_back(restriction.variable);
  }
  return sampling;
}

// Copies are made one at a time from one propagated manager per size.
std::mutex riskCopyMutex;

void BM_VeltRiskSample(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  const Network& network = networkOfSize(points);
  static std::map<int, std::unique_ptr<ORXVeltManager>> managers;
  static std::map<int, RiskSampling> samplings;
  std::unique_ptr<ORXVeltLengthVariant> copy;
  const RiskSampling* sampling = nullptr;
  {
    const std::lock_guard<std::mutex> lock(riskCopyMutex);
    std::unique_ptr<ORXVeltManager>& manager = managers[points];
    if (manager == nullptr) {
      manager = stateNetwork(network);
      manager->Propagate(1, 0, 0, false);
      samplings.emplace(points, riskSamplingOf(network));
    }
    const auto* variants = dynamic_cast<const ORXVeltLengthVariants*>(manager.get());
    if (variants != nullptr) copy.reset(variants->CreateLengthVariant());
    sampling = &samplings.at(points);
  }
  if (copy == nullptr) {
    state.SkipWithError("the network cannot be copied");
    return;
  }
  const auto variables = static_cast<std::int32_t>(network.names.size());
  std::vector<double> grades(sampling->draws.durations.size());
  std::vector<double> lengths(sampling->draws.lengths.size());
  std::vector<std::int64_t> starts(static_cast<std::size_t>(variables));
  std::vector<std::int64_t> ends(starts.size());
  std::vector<std::uint8_t> critical(starts.size());
  std::uint64_t sample = static_cast<std::uint64_t>(state.thread_index()) << 40;
  std::int64_t criticalCount = 0;
  bool solved = true;
  for (auto _ : state) {
    sampling->draws.Draw(sample++, grades.data(), lengths.data(), nullptr);
    for (std::size_t index = 0; index < lengths.size(); ++index) {
      copy->SetFixedLength(sampling->places[index], static_cast<std::int64_t>(lengths[index]));
    }
    solved =
        copy->Propagate() == S_OK && copy->GetDeclaredValueRange(0, variables, starts.data(), ends.data()) == S_OK &&
        copy->FindCritical(0, ORXVeltTaskEnd) == S_OK && copy->GetCriticalRange(0, variables, critical.data()) == S_OK;
    if (!solved) break;
    for (const std::uint8_t mark : critical) criticalCount += mark;
    benchmark::DoNotOptimize(criticalCount);
  }
  if (!solved) state.SkipWithError("a sample did not solve");
  reportPerPoint(state, points);
}

void BM_VeltBuildAndPropagate(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  const Network& network = networkOfSize(points);
  int status = 0;
  for (auto _ : state) {
    // Held inside the loop, so the manager's destruction is part of each iteration; the network's
    // description is generated before the loop and is not timed.
    const std::unique_ptr<ORXVeltManager> manager = stateNetwork(network);
    manager->Propagate(1, 0, 0, false);
    manager->GetSolveStatus(status);
  }
  if (status != 0) state.SkipWithError("the network did not solve");
  reportPerPoint(state, points);
}

// The same network as plain out-edge rows, with a topological order of the
// edges that go with the order (all but the edges of maxima): the order of
// declaration for every point but the ends of tasks of free length, and those
// ends in reverse, which runs through memory nearly in sequence; Kahn's order
// when that one does not hold.
struct FloorGraph {
  // The edges leaving point p lie at positions firstOutEdge[p] up to, but not including,
  // firstOutEdge[p + 1] of `targets` and `weights`, so this list has one entry more than there are
  // points.
  std::vector<std::int32_t> firstOutEdge;
  std::vector<std::int32_t> targets;
  std::vector<std::int64_t> weights;
  std::vector<std::int32_t> order;
  // The lower bound each point starts from, or kUnset where none is stated.
  std::vector<std::int64_t> initial;
};

// Numbers the points, turns every statement of the network into edges, packs the edges into rows
// by source, and then looks for an order in which every edge not marked `againstOrder` runs
// forward.
FloorGraph buildFloorGraph(const Network& network) {
  struct Edge {
    int from;
    int to;
    // An edge demands that the value of `to` is at least the value of `from` plus the weight.
    std::int64_t weight;
    // Set on the edges of maxima. Together with the edge of the matching minimum they would close
    // a cycle, so they are left out of the ordering but stay in the rows and are relaxed.
    bool againstOrder;
  };
  std::vector<int> firstPoint;
  int pointCount = 0;
  for (const char isInstant : network.instant) {
    // A task takes two neighbouring points, start then end, and an instant one: task, instant,
    // task begin at points 0, 2 and 3, five points in all.
    firstPoint.push_back(pointCount);
    pointCount += isInstant ? 1 : 2;
  }
  const auto startOf = [&](int variable) { return firstPoint[variable]; };
  const auto endOf = [&](int variable) { return firstPoint[variable] + (network.instant[variable] ? 0 : 1); };

  std::vector<Edge> edges;
  std::vector<std::int64_t> lengthMin(network.names.size(), 0);
  std::vector<std::int64_t> lengthMax(network.names.size(), kUnset);
  FloorGraph graph;
  graph.initial.assign(static_cast<std::size_t>(pointCount), kUnset);
  for (const auto& [parent, child] : network.children) {
    edges.push_back({startOf(parent), startOf(child), 0, false});
    edges.push_back({endOf(child), endOf(parent), 0, false});
  }
  for (const Network::Restriction& restriction : network.restrictions) {
    // Lengths wait for the loop below, where each task gets its edges. Any other part is taken as
    // a start, which holds because generateNetwork restricts only lengths and starts.
    if (restriction.part == ORXVeltTaskLength) {
      lengthMin[restriction.variable] = restriction.min;
      lengthMax[restriction.variable] = restriction.max;
    } else {
      graph.initial[startOf(restriction.variable)] = restriction.min;
    }
  }
  for (std::size_t variable = 0; variable < network.names.size(); ++variable) {
    if (network.instant[variable]) continue;
    const int start = startOf(static_cast<int>(variable));
    // Without a stated length the minimum is 0, which still keeps the end from preceding the
    // start. A fixed length of 500 gives two edges, +500 forward and -500 back.
    edges.push_back({start, start + 1, lengthMin[variable], false});
    if (lengthMax[variable] != kUnset) edges.push_back({start + 1, start, -lengthMax[variable], true});
  }
  for (const Network::Relation& relation : network.relations) {
    const bool fromStart = relation.code == ORXVeltStartToStart || relation.code == ORXVeltStartToEnd;
    const bool toStart = relation.code == ORXVeltStartToStart || relation.code == ORXVeltEndToStart;
    const int from = fromStart ? startOf(relation.from) : endOf(relation.from);
    const int to = toStart ? startOf(relation.to) : endOf(relation.to);
    if (relation.min != kUnset) edges.push_back({from, to, relation.min, false});
    // "to - from <= max" is turned round into "from >= to - max": with a maximum of 700 and `to`
    // at 1000, `from` must be at least 300.
    if (relation.max != kUnset) edges.push_back({to, from, -relation.max, true});
  }

  graph.firstOutEdge.assign(static_cast<std::size_t>(pointCount) + 1, 0);
  // Counts are stored one place ahead so that the running sum turns them into row starts:
  // out-degrees 2, 0, 1 become 0, 2, 0, 1 and then 0, 2, 2, 3.
  for (const Edge& edge : edges) ++graph.firstOutEdge[edge.from + 1];
  for (int point = 0; point < pointCount; ++point) graph.firstOutEdge[point + 1] += graph.firstOutEdge[point];
  // The next free position of each row, as a copy, because the row starts themselves must stay
  // unchanged.
  std::vector<std::int32_t> fill(graph.firstOutEdge.begin(), graph.firstOutEdge.end() - 1);
  graph.targets.resize(edges.size());
  graph.weights.resize(edges.size());
  std::vector<int> inDegree(static_cast<std::size_t>(pointCount), 0);
  std::vector<char> againstOrder(edges.size());
  for (const Edge& edge : edges) {
    const std::int32_t position = fill[edge.from]++;
    graph.targets[position] = edge.to;
    graph.weights[position] = edge.weight;
    againstOrder[position] = edge.againstOrder;
    if (!edge.againstOrder) ++inDegree[edge.to];
  }
  // Marks the ends without a maximum length, those of parents. Such an end must follow the ends of
  // its children, which have higher numbers, so these ends come last and in descending order. A
  // top task at points 0 and 1 with leaves at 2, 3 and 4, 5 gives 0, 2, 3, 4, 5, 1.
  std::vector<char> freeEnd(static_cast<std::size_t>(pointCount), 0);
  for (std::size_t variable = 0; variable < network.names.size(); ++variable) {
    if (!network.instant[variable] && lengthMax[variable] == kUnset) freeEnd[endOf(static_cast<int>(variable))] = 1;
  }
  for (int point = 0; point < pointCount; ++point) {
    if (!freeEnd[point]) graph.order.push_back(point);
  }
  for (int point = pointCount; point-- > 0;) {
    if (freeEnd[point]) graph.order.push_back(point);
  }
  std::vector<int> position(static_cast<std::size_t>(pointCount));
  for (std::size_t i = 0; i < graph.order.size(); ++i) position[graph.order[i]] = static_cast<int>(i);
  const bool sequentialOrderHolds = std::all_of(edges.begin(), edges.end(), [&](const Edge& edge) {
    return edge.againstOrder || position[edge.from] < position[edge.to];
  });
  if (sequentialOrderHolds) return graph;

  graph.order.clear();
  for (int point = 0; point < pointCount; ++point) {
    if (inDegree[point] == 0) graph.order.push_back(point);
  }
  // The order is its own queue: it grows while it is read, so the size is checked each time. A
  // point on a cycle never drops to in-degree 0 and stays out, which leaves the order shorter than
  // the number of points; BM_TopologicalFloor checks for that.
  for (std::size_t next = 0; next < graph.order.size(); ++next) {
    const int point = graph.order[next];
    for (std::int32_t e = graph.firstOutEdge[point]; e < graph.firstOutEdge[point + 1]; ++e) {
      // Only edges counted in `inDegree` may lower it, so the flag is tested before the decrement;
      // otherwise a point could enter before all its predecessors.
      if (!againstOrder[e] && --inDegree[graph.targets[e]] == 0) graph.order.push_back(graph.targets[e]);
    }
  }
  return graph;
}

void BM_TopologicalFloor(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  const FloorGraph graph = buildFloorGraph(networkOfSize(points));
  if (graph.order.size() != graph.initial.size()) {
    state.SkipWithError("the network has a cycle without maxima");
    return;
  }
  std::vector<std::int64_t> values;
  for (auto _ : state) {
    // Every iteration starts again from the stated bounds. This copy is timed, but it reuses the
    // vector's memory after the first iteration.
    values = graph.initial;
    for (const std::int32_t point : graph.order) {
      const std::int64_t value = values[point];
      // A point without a value has nothing to pass on, and adding a negative weight to the lowest
      // number would overflow.
      if (value == kUnset) continue;
      for (std::int32_t e = graph.firstOutEdge[point]; e < graph.firstOutEdge[point + 1]; ++e) {
        const std::int64_t candidate = value + graph.weights[e];
        // The edges of maxima are relaxed here too, but a point raised after its turn does not
        // pass the new value on. That makes this a single sweep for comparison and not a full
        // solve.
        if (candidate > values[graph.targets[e]]) values[graph.targets[e]] = candidate;
      }
    }
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  reportPerPoint(state, points);
}

BENCHMARK(BM_VeltPropagate)->RangeMultiplier(10)->Range(1000, 1000000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VeltPropagateBindingMaxima)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VeltLatest)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VeltLatestBindingMaxima)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond);
// 200000 points: the network of 100000 activities. One thread and eight,
// both in real time, so that their items per second compare.
BENCHMARK(BM_VeltRiskSample)->RangeMultiplier(10)->Range(1000, 1000000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VeltRiskSample)->Arg(200000)->Threads(1)->Threads(8)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TopologicalFloor)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VeltBuildAndPropagate)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios("BM_VeltPropagate/", "BM_TopologicalFloor/", "ratio to floor", " points");
  reporter.printRatios("BM_VeltPropagateBindingMaxima/", "BM_TopologicalFloor/", "ratio to floor",
                       " points, maxima that bind");
  reporter.printRatios("BM_VeltLatest/", "BM_VeltPropagate/", "latest over earliest", " points");
  reporter.printRatios("BM_VeltLatestBindingMaxima/", "BM_VeltPropagateBindingMaxima/", "latest over earliest",
                       " points, maxima that bind");
  reporter.printRatios("BM_VeltRiskSample/", "BM_VeltPropagate/", "risk sample over propagate", " points");
  benchmark::Shutdown();
  return 0;
}
