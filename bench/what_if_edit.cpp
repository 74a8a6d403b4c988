// The what-if session of the value-type API at N activities (a chain of
// leaves under the root): the cost of one edit, without a solve, after 200
// edits taken before it.
//
//   BM_WhatIfSetDuration/N  a duration change, turning over the leaves
//   BM_WhatIfAddLink/N      a finish-to-start link with a lag, each on a new pair
#include <benchmark/benchmark.h>

#include <string>

#include "VKTTimeSolver/Plan.h"
#include "VKTTimeSolver/WhatIf.h"

namespace {

constexpr int EditsPerRun = 200;

std::string LeafId(int index) { return "a" + std::to_string(index); }

vkt::Link Link(int predecessor, int successor, double lag) {
  vkt::Link link;
  link.predecessor = LeafId(predecessor);
  link.successor = LeafId(successor);
  link.lag = lag;
  return link;
}

vkt::Plan Chain(int count) {
  vkt::Plan plan("project");
  for (int index = 0; index < count; ++index) {
    vkt::Activity leaf;
    leaf.id = LeafId(index);
    leaf.duration = 1.0 + index % 5;
    plan.AddActivity(leaf);
    if (index > 0) plan.AddLink(Link(index - 1, index, 0.0));
  }
  return plan;
}

void BM_WhatIfSetDuration(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const vkt::Plan plan = Chain(count);
  vkt::WhatIfSession session(plan);
  int edit = 0;
  for (auto _ : state) {
    session.SetDuration(LeafId(edit * 7919 % count), edit % 9);
    ++edit;
  }
}
BENCHMARK(BM_WhatIfSetDuration)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(EditsPerRun)
    ->Unit(benchmark::kMicrosecond);

void BM_WhatIfAddLink(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const vkt::Plan plan = Chain(count);
  vkt::WhatIfSession session(plan);
  int edit = 0;
  for (auto _ : state) {
    const int from = edit * 13 % (count - 2);
    session.AddLink(Link(from, from + 2, 1.0));
    ++edit;
  }
}
BENCHMARK(BM_WhatIfAddLink)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(EditsPerRun)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
