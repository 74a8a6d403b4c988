// The earliest schedule of the calendar propagation at N activities: a root
// spanning leaves in chains of ten, each leaf after the one before it, chain
// c after chain (c - 1) / 2 (a tree of chains), every fiftieth leaf also starting at most
// five days after the leaf before it starts (a maximum lag). Leaves last one
// to three days.
//
//   BM_ElapsedEarliest/N             every calendar elapsed
//   BM_OneCalendarEarliest/N         one office calendar for every leaf and lag
//   BM_CalendarPerActivityEarliest/N a calendar of its own for every leaf,
//                                    lags in the successor's
//
// After the run, the time of each calendar variant over the elapsed one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "BenchRatioReporter.h"
#include "calendar/CalendarPropagation.h"
#include "calendar/CalendarSet.h"

namespace {

using namespace std::chrono;

enum class Variant { Elapsed, OneCalendar, CalendarPerActivity };

// An office week whose day starts `offset` minutes after 06:00.
CalendarDefinition OfficeFrom(const std::string& name, std::int32_t offset) {
  CalendarDefinition office{name, std::nullopt, {}, {}, {}};
  const std::int32_t start = 360 + offset;
  for (std::size_t weekday = 0; weekday < 7; ++weekday) {
    office.week.days[weekday] =
        weekday < 5 ? WorkingDay{{start, start + 240}, {start + 300, start + 540}} : WorkingDay{};
  }
  return office;
}

void RunEarliest(benchmark::State& state, Variant variant) {
  const auto leaves = static_cast<std::int32_t>(state.range(0)) - 1;
  std::vector<CalendarDefinition> definitions;
  if (variant == Variant::OneCalendar) definitions.push_back(OfficeFrom("office", 120));
  if (variant == Variant::CalendarPerActivity) {
    for (std::int32_t leaf = 0; leaf < leaves; ++leaf)
      definitions.push_back(OfficeFrom(std::to_string(leaf), leaf % 7 * 30));
  }
  std::vector<CalendarError> errors;
  const std::optional<CalendarSet> calendars =
      CalendarSet::Resolve(definitions, sys_days{year{2027} / January / 4}, 0, errors);
  if (!calendars) {
    state.SkipWithError("the calendars did not resolve");
    return;
  }
  CalendarNetwork network(calendars->Elapsed());
  std::vector<std::int32_t> calendarOf(static_cast<std::size_t>(leaves), 0);
  if (variant == Variant::OneCalendar)
    calendarOf.assign(calendarOf.size(), network.AddCalendar(*calendars->Find("office")));
  if (variant == Variant::CalendarPerActivity) {
    for (std::int32_t leaf = 0; leaf < leaves; ++leaf) {
      calendarOf[static_cast<std::size_t>(leaf)] = network.AddCalendar(*calendars->Find(std::to_string(leaf)));
    }
  }
  const std::int32_t root = network.AddTask(0);
  network.AddLowerBound(root, 0);
  for (std::int32_t leaf = 0; leaf < leaves; ++leaf) {
    const std::int32_t calendar = calendarOf[static_cast<std::size_t>(leaf)];
    const std::int32_t task = network.AddTask(calendar);
    network.AddChild(root, task);
    network.SetLength(task, 480 * (1 + leaf % 3));
    if (leaf % 10 != 0) network.AddRelation(task - 1, task, LinkPoints::EndToStart, {0, std::nullopt}, calendar);
    if (leaf % 10 == 0 && leaf >= 10) {
      const std::int32_t parentChain = (leaf / 10 - 1) / 2;
      network.AddRelation(1 + parentChain * 10 + 9, task, LinkPoints::EndToStart, {0, std::nullopt}, calendar);
    }
    if (leaf % 50 == 49) network.AddRelation(task - 1, task, LinkPoints::StartToStart, {0, 5 * 480}, calendar);
  }
  CalendarPropagation propagation(network);
  for (auto _ : state) {
    if (!propagation.Earliest()) {
      const std::string why =
          "the plan has no schedule: failure " + std::to_string(static_cast<int>(propagation.failure())) +
          " at activity " +
          (propagation.FailureActivities().empty() ? std::string("none")
                                                   : std::to_string(propagation.FailureActivities().front()));
      state.SkipWithError(why.c_str());
      return;
    }
    benchmark::DoNotOptimize(propagation.End(root));
  }
}

void BM_ElapsedEarliest(benchmark::State& state) { RunEarliest(state, Variant::Elapsed); }
void BM_OneCalendarEarliest(benchmark::State& state) { RunEarliest(state, Variant::OneCalendar); }
void BM_CalendarPerActivityEarliest(benchmark::State& state) { RunEarliest(state, Variant::CalendarPerActivity); }

BENCHMARK(BM_ElapsedEarliest)->Arg(100000)->Arg(1000)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneCalendarEarliest)->Arg(100000)->Arg(1000)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarPerActivityEarliest)->Arg(100000)->Arg(1000)->Repetitions(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios("BM_OneCalendarEarliest/", "BM_ElapsedEarliest/", "one calendar over elapsed", " activities");
  reporter.printRatios("BM_CalendarPerActivityEarliest/", "BM_ElapsedEarliest/", "a calendar per activity over elapsed",
                       " activities");
  benchmark::Shutdown();
  return 0;
}
