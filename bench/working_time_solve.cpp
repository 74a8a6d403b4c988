// vkt-solve's solve of a JSON model at N activities with and without
// working-time calendars: a root spanning leaves in chains of ten, each leaf
// after the one before it, chain c after chain (c - 1) / 2, every fiftieth
// leaf also starting at most five days after the leaf before it starts.
// Leaves last one to three days. The model is read once; each iteration
// solves a copy of it (the copy is not timed), calendars resolved included.
//
//   BM_NoCalendarsSolve/N          no time settings: the Velt manager
//   BM_OneCalendarSolve/N          one office calendar for every leaf and lag
//   BM_CalendarPerActivitySolve/N  a calendar of its own for every leaf
//
// After the run, the time of each calendar variant over the plain one.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchRatioReporter.h"
#include "JsonModelReader.h"
#include "ScheduleRun.h"

namespace {

enum class Variant { NoCalendars, OneCalendar, CalendarPerActivity };

// An office week whose day starts `offset` minutes after 06:00.
std::string OfficeWeek(int offset) {
  const auto at = [](int minutes) {
    return "\"" + std::string(minutes / 60 < 10 ? "0" : "") + std::to_string(minutes / 60) + ":" +
           (minutes % 60 < 10 ? "0" : "") + std::to_string(minutes % 60) + "\"";
  };
  const int start = 360 + offset;
  const std::string day =
      "[[" + at(start) + ", " + at(start + 240) + "], [" + at(start + 300) + ", " + at(start + 540) + "]]";
  return "{\"week\": {\"mon\": " + day + ", \"tue\": " + day + ", \"wed\": " + day + ", \"thu\": " + day +
         ", \"fri\": " + day + "}}";
}

std::string ModelText(int activities, Variant variant) {
  const int leaves = activities - 1;
  std::string text = "{";
  if (variant == Variant::OneCalendar) {
    text += "\"calendars\": {\"office\": " + OfficeWeek(120) + "}, \"calendar\": \"office\", ";
  }
  if (variant == Variant::CalendarPerActivity) {
    text += "\"calendars\": {";
    for (int leaf = 0; leaf < leaves; ++leaf) {
      text += (leaf > 0 ? ", \"c" : "\"c") + std::to_string(leaf) + "\": " + OfficeWeek(leaf % 7 * 30);
    }
    text += "}, ";
  }
  if (variant != Variant::NoCalendars) text += "\"start\": \"2027-01-04T00:00\", ";
  text += "\"root\": {\"id\": \"R\", \"children\": [";
  for (int leaf = 0; leaf < leaves; ++leaf) {
    const int chain = leaf / 10;
    text += (leaf > 0 ? ", " : "") + std::string("{\"id\": \"a") + std::to_string(leaf) +
            "\", \"duration\": " + std::to_string(1 + leaf % 3);
    if (variant == Variant::CalendarPerActivity) text += ", \"calendar\": \"c" + std::to_string(leaf) + "\"";
    std::string links;
    if (leaf % 10 != 0) links = "\"a" + std::to_string(leaf - 1) + "\"";
    if (leaf % 10 == 0 && chain > 0) links = "\"a" + std::to_string(((chain - 1) / 2) * 10 + 9) + "\"";
    if (leaf % 50 == 49)
      links += ", {\"activity\": \"a" + std::to_string(leaf - 1) + "\", \"type\": \"SS\", \"maxLag\": 5}";
    if (!links.empty()) text += ", \"links\": [" + links + "]";
    text += "}";
  }
  return text + "]}}";
}

void RunSolve(benchmark::State& state, Variant variant) {
  ModelDescription model;
  std::string error;
  if (!ReadJsonModel(ModelText(static_cast<int>(state.range(0)), variant), "bench.json", model, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const SolveOptions options;
  for (auto _ : state) {
    state.PauseTiming();
    auto copy = std::make_unique<ModelDescription>(model);
    ScheduleReport report;
    state.ResumeTiming();
    if (!RunSchedule(std::move(copy), options, nullptr, report, error) || !report.warning.empty()) {
      state.SkipWithError(report.warning.empty() ? error.c_str() : report.warning.c_str());
      return;
    }
    benchmark::DoNotOptimize(report.timeTypes.data());
  }
}

void BM_NoCalendarsSolve(benchmark::State& state) { RunSolve(state, Variant::NoCalendars); }
void BM_OneCalendarSolve(benchmark::State& state) { RunSolve(state, Variant::OneCalendar); }
void BM_CalendarPerActivitySolve(benchmark::State& state) { RunSolve(state, Variant::CalendarPerActivity); }

BENCHMARK(BM_NoCalendarsSolve)->Arg(100000)->Arg(1000)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneCalendarSolve)->Arg(100000)->Arg(1000)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarPerActivitySolve)->Arg(100000)->Arg(1000)->Repetitions(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios("BM_OneCalendarSolve/", "BM_NoCalendarsSolve/", "one calendar over none", " activities");
  reporter.printRatios("BM_CalendarPerActivitySolve/", "BM_NoCalendarsSolve/", "a calendar per activity over none",
                       " activities");
  benchmark::Shutdown();
  return 0;
}
