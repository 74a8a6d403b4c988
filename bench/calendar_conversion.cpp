// Conversions between elapsed and working time on an office calendar with
// ten holidays a year, as dated exceptions over the plan's horizon:
//
//   BM_CalendarConversion/30     a plan of 30 days
//   BM_CalendarConversion/10950  a plan of 30 years
//
// Each iteration converts 1,000 instants spread over the horizon: the
// working time before each, and the instant one and a half working days
// later. After the run, the time of the 30-year plan over that of the
// 30-day one, which the binary searches keep near 1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "BenchRatioReporter.h"
#include "calendar/CalendarSet.h"
#include "calendar/LagFunctions.h"

namespace {

using namespace std::chrono;

constexpr sys_days kStart{year{2027} / January / 4};

CalendarDefinition OfficeWithHolidays(int horizonDays) {
  CalendarDefinition office{"office", std::nullopt, {}, {}, {}};
  for (std::size_t weekday = 0; weekday < 7; ++weekday) {
    office.week.days[weekday] = weekday < 5 ? WorkingDay{{480, 720}, {780, 1020}} : WorkingDay{};
  }
  const year_month_day last{kStart + days{horizonDays}};
  const unsigned holidays[10][2] = {{1, 1},  {1, 19}, {3, 29}, {5, 1},   {5, 24},
                                    {7, 14}, {8, 15}, {11, 1}, {12, 25}, {12, 26}};
  for (year each = year_month_day{kStart}.year(); each <= last.year(); ++each) {
    for (const auto& [m, d] : holidays) {
      const year_month_day date = each / month{m} / day{d};
      if (sys_days{date} > sys_days{last}) continue;
      office.exceptions.push_back({date, date, std::nullopt, false});
    }
  }
  return office;
}

void BM_CalendarConversion(benchmark::State& state) {
  const auto horizonDays = static_cast<int>(state.range(0));
  std::vector<CalendarError> errors;
  const std::optional<CalendarSet> calendars =
      CalendarSet::Resolve({OfficeWithHolidays(horizonDays)}, kStart, 0, errors);
  if (!calendars) {
    state.SkipWithError("the calendar did not resolve");
    return;
  }
  const WorkingTimeCalendar& office = *calendars->Find("office");
  std::mt19937_64 random(11);
  std::vector<std::int64_t> instants(1000);
  for (std::int64_t& instant : instants) {
    instant = static_cast<std::int64_t>(random() % (static_cast<std::uint64_t>(horizonDays) * 1440));
  }
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (const std::int64_t instant : instants) {
      sum += office.WorkBefore(instant);
      sum += lag_functions::Shift(office, instant, 720).value;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(instants.size()));
}
BENCHMARK(BM_CalendarConversion)->Arg(30)->Arg(30 * 365)->Repetitions(3)->ReportAggregatesOnly(false);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios("BM_CalendarConversion/10950", "BM_CalendarConversion/30",
                       "30 years over 30 days, per conversion", "");
  benchmark::Shutdown();
  return 0;
}
