// The JSON model read of vkt-solve: the tool's own event scanner next to the
// JSON library's event parser on the same text, at 100k and 1M activities.
// The model is shaped like the one of bench/whole_run.py: fan-out 4 to 8,
// leaves with durations, some lower bounds, and relations between nearby
// leaves, written without spaces.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "BenchRatioReporter.h"
#include "JsonModelReader.h"

namespace {

// The text of a model of `activityCount` activities, drawn from a fixed seed.
std::string GenerateModelText(int activityCount) {
  // One generator serves the tree, the relations and the writing, so adding or reordering a draw
  // changes all the text after it.
  std::mt19937 random(14);
  const auto draw = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const auto chance = [&](double probability) {
    return std::uniform_real_distribution<double>(0, 1)(random) < probability;
  };
  // The tree breadth first: every parent takes 4 to 8 children in turn.
  std::vector<std::vector<int>> children(1);
  // Nodes are numbered as they are created, and a parent adds at least one child while any are
  // owed, so parent stays below count. With 6 nodes and a first draw of 4, the root gets 1 to 4
  // and node 1 gets 5.
  for (int parent = 0, count = 1; count < activityCount; ++parent) {
    for (int child = draw(4, 8); child > 0 && count < activityCount; --child) {
      children[static_cast<std::size_t>(parent)].push_back(count++);
      children.emplace_back();
    }
  }
  std::vector<int> leafOrder;
  for (int node = 0; node < activityCount; ++node) {
    if (children[static_cast<std::size_t>(node)].empty()) leafOrder.push_back(node);
  }
  // A relation names a leaf of lower number, so relations form no cycle; near the front the step
  // back stops at the first leaf. In the 6-node tree above, leaf 5 can name leaf 2, which the text
  // writes later.
  std::map<int, std::string> relationOf;
  for (std::size_t leaf = 1; leaf < leafOrder.size(); ++leaf) {
    const std::size_t back = static_cast<std::size_t>(draw(1, 3));
    const std::string other = "\"A" + std::to_string(leafOrder[leaf > back ? leaf - back : 0]) + "\"";
    const double kind = std::uniform_real_distribution<double>(0, 1)(random);
    const auto entry = [&](int delay) {
      return "[{\"activity\":" + other + ",\"delay\":" + std::to_string(delay) + ",\"mode\":0}]";
    };
    // The bounds are cumulative: 55% plain predecessors, 10% for each of the three delayed kinds,
    // and the last 15% of leaves get no relation.
    if (kind < 0.55) {
      relationOf[leafOrder[leaf]] = ",\"predecessors\":[" + other + "]";
    } else if (kind < 0.65) {
      relationOf[leafOrder[leaf]] = ",\"startStart\":" + entry(draw(0, 5));
    } else if (kind < 0.75) {
      relationOf[leafOrder[leaf]] = ",\"endEnd\":" + entry(draw(0, 5));
    } else if (kind < 0.85) {
      relationOf[leafOrder[leaf]] = ",\"delayPredecessors\":" + entry(draw(1, 5));
    }
  }
  // Depth first, with an explicit stack: (node, next child to write).
  std::string text = "{\"root\":";
  std::vector<std::pair<int, std::size_t>> stack{{0, 0}};
  while (!stack.empty()) {
    // These references point into the stack, so neither may be used once an entry is pushed or
    // popped.
    auto& [node, next] = stack.back();
    const std::vector<int>& kids = children[static_cast<std::size_t>(node)];
    // Zero marks the first visit: next is raised before a child is pushed, so a parent met again
    // doesn't write its opening twice.
    if (next == 0) {
      text += "{\"id\":\"A" + std::to_string(node) + "\"";
      if (node == 0) text += ",\"name\":\"Project\"";
      if (node != 0 && chance(0.03)) text += ",\"lowerBound\":" + std::to_string(draw(0, 50));
      if (kids.empty()) {
        text += ",\"duration\":" + std::to_string(draw(1, 10));
        if (const auto relation = relationOf.find(node); relation != relationOf.end()) text += relation->second;
        text += "}";
        stack.pop_back();
        // The parent's next already counts this node: after the third of five children it is 3, so
        // a comma follows; after the fifth, none.
        if (!stack.empty() && stack.back().second < children[static_cast<std::size_t>(stack.back().first)].size()) {
          text += ",";
        }
        continue;
      }
      text += ",\"children\":[";
    }
    if (next < kids.size()) {
      stack.emplace_back(kids[next++], 0);
      continue;
    }
    text += "]}";
    stack.pop_back();
    if (!stack.empty() && stack.back().second < children[static_cast<std::size_t>(stack.back().first)].size()) {
      text += ",";
    }
  }
  return text + "}";
}

// Both benchmarks read one stored text per size. Map entries don't move, so a returned reference
// outlives the adding of other sizes.
const std::string& ModelText(int activityCount) {
  static std::map<int, std::string> texts;
  auto [entry, added] = texts.try_emplace(activityCount);
  if (added) entry->second = GenerateModelText(activityCount);
  return entry->second;
}

// The text is made before the timed loop, but building and destroying the model fall inside it.
void ReadWith(benchmark::State& state, JsonEventSource source) {
  const std::string& text = ModelText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ModelDescription model;
    std::string error;
    if (!ReadJsonModel(text, "bench.json", model, error, source)) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(model.activities.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ReadJsonModelScanner(benchmark::State& state) { ReadWith(state, JsonEventSource::ScannerFirst); }
void BM_ReadJsonModelLibrary(benchmark::State& state) { ReadWith(state, JsonEventSource::LibraryOnly); }

}  // namespace

BENCHMARK(BM_ReadJsonModelScanner)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadJsonModelLibrary)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The trailing slashes leave only the size to match on. A ratio below 1 means the scanner was
  // faster, and a size that ran for one benchmark alone prints nothing.
  reporter.printRatios("BM_ReadJsonModelScanner/", "BM_ReadJsonModelLibrary/", "scanner over library", " activities");
  benchmark::Shutdown();
  return 0;
}
