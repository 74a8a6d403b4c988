/*
 * Samples a plan's network with drawn durations and turns the outcomes into percentiles,
 * criticalities and sensitivities. Prepare states the network once and translates the inputs into
 * draws and positions. RunRange then samples a range of indexes on copies of that network, with
 * one VKTRiskPartial per thread, and Merge checks that the partials cover the run before it forms
 * the figures. Run chains the three over a single range. They share _prepared, so sampling and
 * merging fail until Prepare has succeeded. Times are counted as whole steps of the service's
 * rounding and converted back only for the results.
 */
#include "risk/VKTRiskAnalysis.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "ORXRawCollPV.h"
#include "ORXVeltLengthVariant.h"
#include "ORXVeltManager.h"
#include "VKTTimeSolverModule.h"
#include "network/VKTUnitTimeSolver.h"
#include "risk/VKTBinnedCounts.h"
#include "risk/VKTRiskDraws.h"
#include "risk/VKTRiskPartial.h"
#include "service/StandaloneNetwork.h"
#include "service/VKTTimeSolverService.h"

namespace {

using WideSum = VKTRiskPartial::WideSum;
// The __extension__ mark keeps a pedantic build from complaining about a 128-bit type, which
// standard C++ does not have.
__extension__ typedef unsigned __int128 WideCount;

// Samples are handed to threads in batches of this many, by index.
constexpr std::int64_t kBatchSize = 64;
// The bins of the plan finish's histogram.
constexpr std::size_t kHistogramBins = 20;
// The percentiles that every activity reports.
constexpr double kActivityFractions[4] = {0.10, 0.50, 0.80, 0.90};

// The network as the samples read it: per position of the pass's list (from
// 1), the place of its variable and what the figures need.
struct NetworkShape {
  // Places count the non-null solvers from 0, while positions count list entries from 1. If
  // position 2 is empty, positions 1 and 3 have places 0 and 1.
  std::int32_t declaredCount = 0;
  std::vector<std::int32_t> declared;  // by position, -1 for none
  // Null where the position has no solver or its solver has no activity; such positions are left
  // out of the results.
  std::vector<VKTITimedActivity*> activities;
  std::vector<std::uint8_t> hasChildren;
  std::vector<std::uint8_t> milestones;
  // Parents in post-order with the positions of their children.
  std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>> parents;
  // The declared place of each varied length.
  std::vector<std::int32_t> lengthPlaces;
};

// Runs work(thread, first, end) over the samples in batches fixed by index,
// on `threads` threads. With a progress call the caller's thread reports
// while the others work; else it works as thread 0. False when memory ran
// out in some batch (the others still run).
template <typename Work>
bool RunBatches(std::int64_t firstSample, std::int64_t endSample, int threads,
                const std::function<void(std::int64_t, std::int64_t)>& progress, Work&& work) {
  const std::int64_t samples = endSample - firstSample;
  // Rounded up, so that a short last batch is still run: 130 samples make batches of 64, 64 and 2.
  const std::int64_t batches = (samples + kBatchSize - 1) / kBatchSize;
  std::atomic<std::int64_t> next{0};
  std::atomic<std::int64_t> done{0};
  std::atomic<bool> outOfMemory{false};
  const auto loop = [&](int thread) {
    // The atomic increment hands a batch to one thread alone, and a thread that finishes early
    // simply takes the next one. The counter runs past the number of batches as the threads leave
    // the loop.
    for (std::int64_t batch = next++; batch < batches; batch = next++) {
      const std::int64_t first = firstSample + batch * kBatchSize;
      const std::int64_t end = std::min(endSample, first + kBatchSize);
      // An exception that left a thread's function would end the process. The failure is kept as a
      // flag instead, and the batch still counts as done, since the reporting loop waits until the
      // count reaches the number of samples.
      try {
        work(thread, first, end);
      } catch (const std::bad_alloc&) {
        outOfMemory = true;
      }
      done += end - first;
    }
  };
  std::vector<std::thread> workers;
  // With a progress call the workers take the numbers from 0, else from 1, as the caller is thread
  // 0. The numbers stay below `threads` and are not shared, so `work` may use them to index data
  // of its own.
  for (int thread = progress ? 0 : 1; thread < threads; ++thread) {
    try {
      workers.emplace_back(loop, thread);
    } catch (const std::system_error&) {
      break;  // the threads started share the batches
    }
  }
  // If not one worker could be started, the caller runs the batches as thread 0 even when there is
  // a progress call, and reports just once at the end.
  if (!progress || workers.empty()) {
    loop(0);
  } else {
    while (done.load() < samples) {
      progress(done.load(), samples);
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
  }
  // Joining makes the workers' writes visible to the caller, so the results and the memory flag
  // may be read only after it.
  for (std::thread& worker : workers) worker.join();
  if (progress) progress(samples, samples);
  return !outOfMemory;
}

// Times from values in steps of the rounding, read back as a pass reads
// solved values; `unit` is one step, for means and deviations.
struct TimeUnits {
  const VKTTimeSolverService* service;
  std::int64_t rounding;
  double unit;
  // Undoes the division by the rounding: with a rounding of 100, step 12 is passed to the service
  // as 1200.
  double Time(std::int64_t steps) const { return service->FromVeltValue(steps * rounding); }
};

// Mean and deviation of n values from their exact sums.
void SetMoments(WideSum sum, WideSum squares, std::int64_t count, double unit, VKTRiskTimeFigures& figures) {
  if (count <= 0) return;
  const long double n = static_cast<long double>(count);
  const long double mean = static_cast<long double>(sum) / n;
  // n * squares - sum^2 is exact in wide integers only for small values;
  // long double keeps 64 bits of it.
  const long double spread = static_cast<long double>(squares) / n - mean * mean;
  figures.mean = static_cast<double>(mean) * unit;
  // The spread divides by n, not n - 1: values 2 and 4 give sum 6, squares 20, mean 3 and spread
  // 10 - 9 = 1. For equal values, rounding may leave it slightly below zero, where the root would
  // be NaN.
  figures.deviation = spread > 0.0L ? static_cast<double>(std::sqrt(spread)) * unit : 0.0;
}

// The figures of the plan's finish from every successful sample's value.
VKTRiskTimeFigures ExactFigures(std::vector<std::int64_t> values, const TimeUnits& units) {
  VKTRiskTimeFigures figures;
  if (values.empty()) return figures;
  // The vector is a copy, so sorting it leaves the caller's order alone.
  std::sort(values.begin(), values.end());
  WideSum sum = 0;
  WideSum squares = 0;
  for (const std::int64_t value : values) {
    sum += value;
    // One factor is widened before the multiplication, as the square of a 64-bit value may not fit
    // in 64 bits.
    squares += static_cast<WideSum>(value) * value;
  }
  const auto count = static_cast<std::int64_t>(values.size());
  SetMoments(sum, squares, count, units.unit, figures);
  figures.least = units.Time(values.front());
  figures.greatest = units.Time(values.back());
  for (int k = 1; k <= 99; ++k) {
    // The rank is k percent of the count rounded up, in integers to avoid rounding errors at the
    // limits. With 250 values, k = 1 gives (250 + 99) / 100 = 3, which reads index 2.
    const std::int64_t rank = std::max<std::int64_t>(1, (static_cast<std::int64_t>(k) * count + 99) / 100);
    figures.percentiles[static_cast<std::size_t>(k - 1)] = units.Time(values[static_cast<std::size_t>(rank - 1)]);
  }
  const std::int64_t low = values.front();
  const std::int64_t high = values.back();
  // This width is the span over kHistogramBins rounded down, plus 1, which keeps the highest value
  // within that many bins. A span of 100 gives width 120 / 20 = 6 and 100 / 6 + 1 = 17 bins; a
  // span of 19 gives width 1 and 20 bins.
  const std::int64_t width = std::max<std::int64_t>(
      1, (high - low + static_cast<std::int64_t>(kHistogramBins)) / static_cast<std::int64_t>(kHistogramBins));
  const std::size_t bins = low == high ? 1 : static_cast<std::size_t>((high - low) / width + 1);
  figures.histogramCounts.assign(bins, 0);
  // There is one edge more than there are bins. The last may lie past the greatest value: in the
  // example of span 100 it is low + 102.
  for (std::size_t bin = 0; bin <= bins; ++bin) {
    figures.histogramEdges.push_back(units.Time(low + static_cast<std::int64_t>(bin) * width));
  }
  for (const std::int64_t value : values) ++figures.histogramCounts[static_cast<std::size_t>((value - low) / width)];
  return figures;
}

// The figures of a time from its counts.
VKTRiskTimeFigures BinnedFigures(const VKTBinnedCounts& counts, WideSum sum, WideSum squares, const TimeUnits& units) {
  VKTRiskTimeFigures figures;
  const auto count = static_cast<std::int64_t>(counts.Count());
  if (count == 0) return figures;
  // The moments come from the exact sums and not from the bins, so the width of the bins does not
  // affect them.
  SetMoments(sum, squares, count, units.unit, figures);
  figures.least = units.Time(counts.Least());
  figures.greatest = units.Time(counts.Greatest());
  for (int k = 1; k <= 99; ++k) {
    figures.percentiles[static_cast<std::size_t>(k - 1)] = units.Time(counts.Quantile(k / 100.0));
  }
  // At level 0 a bin holds one value, and equal extremes mean that one value was seen; in both
  // cases the percentiles are exact. Otherwise the width of a bin is given as the bound.
  figures.percentileError = counts.Level() == 0 || counts.Least() == counts.Greatest()
                                ? 0.0
                                : static_cast<double>(counts.Width()) * units.unit;
  // The histogram is the counts' own bins, from the least value to the
  // greatest.
  counts.ForEachBin([&](std::int64_t low, std::uint64_t binCount) {
    // The first bin may begin below the least value seen. With width 4 and least value 5 it begins
    // at 4, and its edge is raised to 5.
    figures.histogramEdges.push_back(units.Time(std::max(low, counts.Least())));
    figures.histogramCounts.push_back(binCount);
  });
  // Closes the histogram at the greatest value, so that the edges outnumber the counts by one. If
  // one value was seen, both edges equal it.
  figures.histogramEdges.push_back(units.Time(std::max(
      counts.Least(), std::min(counts.Greatest(), ((counts.Greatest() >> counts.Level()) + 1) * counts.Width()))));
  return figures;
}

// The places, activities and tree of the pass's list; `positionOfActivity`
// receives the position of each activity, by its GetImpl(0).
NetworkShape ShapeOf(const ORXRawCollPV& solvers, std::unordered_map<const void*, std::int32_t>& positionOfActivity) {
  const int count = solvers.Size();
  NetworkShape shape;
  // Slot 0 stays unused in these arrays, so that they can be indexed by position directly.
  shape.declared.assign(static_cast<std::size_t>(count) + 1, -1);
  shape.activities.assign(static_cast<std::size_t>(count) + 1, nullptr);
  shape.hasChildren.assign(static_cast<std::size_t>(count) + 1, 0);
  shape.milestones.assign(static_cast<std::size_t>(count) + 1, 0);
  std::unordered_map<const VKTUnitTimeSolver*, std::int32_t> positions;
  for (int position = 1; position <= count; ++position) {
    auto* solver = static_cast<VKTUnitTimeSolver*>(solvers[position]);
    if (solver == nullptr) continue;
    shape.declared[static_cast<std::size_t>(position)] = shape.declaredCount++;
    // The children are given as solvers, so this map is needed to turn them into positions in the
    // second loop. It must be complete before that loop starts.
    positions.emplace(solver, position);
    if (!solver->GetActivity().IsNull()) {
      shape.activities[static_cast<std::size_t>(position)] = solver->GetActivity().Get();
      positionOfActivity.emplace(solver->GetActivity()->GetImpl(0), position);
    }
    shape.milestones[static_cast<std::size_t>(position)] = solver->IsZeroDuration() ? 1 : 0;
  }
  // Parents in post-order: the breadth-first list read backwards puts every
  // child before its parent.
  for (int position = count; position >= 1; --position) {
    auto* solver = static_cast<VKTUnitTimeSolver*>(solvers[position]);
    if (solver == nullptr) continue;
    ORXRawCollPV* children = nullptr;
    solver->GetChildren(children);
    if (children == nullptr || children->Size() == 0) continue;
    std::vector<std::int32_t> childPositions;
    for (int child = 1; child <= children->Size(); ++child) {
      const auto found = positions.find(static_cast<VKTUnitTimeSolver*>((*children)[child]));
      if (found != positions.end()) childPositions.push_back(found->second);
    }
    // A parent with no child in the list is treated as a leaf: hasChildren stays 0, so its
    // duration may vary.
    if (childPositions.empty()) continue;
    shape.hasChildren[static_cast<std::size_t>(position)] = 1;
    shape.parents.emplace_back(position, std::move(childPositions));
  }
  return shape;
}

// Per sample, twice its finish's mid-rank among the successful samples (1
// for the least), 0 for a failed one.
std::vector<std::int64_t> DoubledMidRanks(const std::vector<std::int64_t>& finishes,
                                          const std::vector<std::uint8_t>& succeeded) {
  std::vector<std::int64_t> order;
  for (std::size_t sample = 0; sample < finishes.size(); ++sample) {
    if (succeeded[sample] != 0) order.push_back(static_cast<std::int64_t>(sample));
  }
  // Only indexes are sorted, as the ranks must be written back by sample.
  std::stable_sort(order.begin(), order.end(), [&](std::int64_t a, std::int64_t b) {
    return finishes[static_cast<std::size_t>(a)] < finishes[static_cast<std::size_t>(b)];
  });
  std::vector<std::int64_t> ranks(finishes.size(), 0);
  for (std::size_t first = 0; first < order.size();) {
    std::size_t last = first;
    const std::int64_t value = finishes[static_cast<std::size_t>(order[first])];
    while (last + 1 < order.size() && finishes[static_cast<std::size_t>(order[last + 1])] == value) ++last;
    for (std::size_t index = first; index <= last; ++index) {
      // Indexes first to last stand for ranks first + 1 to last + 1, whose mean doubled is first +
      // last + 2. Finishes 5, 7, 7, 9 get 2, 5, 5, 8; doubling keeps the ranks of ties whole.
      ranks[static_cast<std::size_t>(order[index])] = static_cast<std::int64_t>(first + last + 2);
    }
    first = last + 1;
  }
  return ranks;
}

// The Pearson correlation of n pairs (g, r) from their sums, the spreads
// and the covariance formed exactly in wide integers; 0 when either side
// does not vary.
double Correlation(WideCount grades, WideCount gradeSquares, WideCount products, WideCount ranks, WideCount rankSquares,
                   std::int64_t count) {
  const auto n = static_cast<WideCount>(count);
  // The covariance may be negative, so both products become signed before the subtraction. With
  // grades up to 2^32 and doubled ranks up to 2n, the terms of this function fit in 128 bits for
  // up to 2^31 samples.
  const WideSum covariance = static_cast<WideSum>(n * products) - static_cast<WideSum>(grades * ranks);
  // For whole numbers n times the sum of squares is at least the square of the sum, so the
  // unsigned difference cannot wrap.
  const WideCount gradeSpread = n * gradeSquares - grades * grades;
  const WideCount rankSpread = n * rankSquares - ranks * ranks;
  if (gradeSpread == 0 || rankSpread == 0) return 0.0;
  // The two spreads are multiplied as long double, since their product may exceed 128 bits.
  return static_cast<double>(static_cast<long double>(covariance) /
                             std::sqrt(static_cast<long double>(gradeSpread) * static_cast<long double>(rankSpread)));
}

}  // namespace

// A run as prepared: the network stated once, its shape and the draws, and
// the copies of the network that ranges sample on.
struct VKTRiskAnalysis::Prepared {
  // SetSampling may replace the threads and the progress call in here; the rest stays as
  // PrepareRun checked it.
  VKTRiskSettings settings;
  std::unique_ptr<ORXVeltManager> manager;
  // Another interface of the object that `manager` owns, so it must not be deleted or outlive it.
  ORXVeltLengthVariants* variants = nullptr;
  ORXRawCollPV solvers;
  int count = 0;
  NetworkShape shape;
  VKTRiskDraws draws;
  // Parallel to draws.durations: the position whose sensitivity the duration of the same index
  // gives.
  std::vector<std::int32_t> uncertainPositions;
  const VKTTimeSolverService* service = nullptr;
  std::uint64_t runKey = 0;
  // Indexed by thread number and kept from range to range. As the last member it is destroyed
  // first, so the copies go before the manager that made them.
  std::vector<std::unique_ptr<ORXVeltLengthVariant>> copies;
};

void VKTRiskAnalysis::SetUncertainDuration(const VKTITimedActivity_var& activity,
                                           const VKTUncertainDuration& duration) {
  if (activity.IsNull()) return;
  const void* key = activity->GetImpl(0);
  // The emplace inserts only a new key. Setting an activity again replaces its duration but keeps
  // its place in _durationOrder, which fixes the indexes of the durations; the hash map has no
  // order to rely on.
  if (_durations.emplace(key, duration).second) {
    _durationOrder.push_back(key);
  } else {
    _durations[key] = duration;
  }
}

void VKTRiskAnalysis::AddCorrelationGroup(const std::vector<VKTITimedActivity_var>& activities, double rho) {
  GroupInput group;
  group.rho = rho;
  for (const VKTITimedActivity_var& activity : activities) {
    // A null activity is kept as a null key instead of being dropped, so that PrepareRun looks it
    // up and can refuse the group rather than correlate fewer members than were given.
    group.activities.push_back(activity.IsNull() ? nullptr : activity->GetImpl(0));
  }
  _groups.push_back(std::move(group));
}

void VKTRiskAnalysis::AddRiskEvent(double probability, double addedDuration,
                                   const std::vector<VKTITimedActivity_var>& activities) {
  EventInput event{probability, addedDuration, {}};
  for (const VKTITimedActivity_var& activity : activities) {
    event.activities.push_back(activity.IsNull() ? nullptr : activity->GetImpl(0));
  }
  _events.push_back(std::move(event));
}

VKTRiskAnalysis::VKTRiskAnalysis(VKTModelCustomizedTimeSolver* solver) : _solver(solver) {}

VKTRiskAnalysis::~VKTRiskAnalysis() = default;

bool VKTRiskAnalysis::Run(const VKTRiskSettings& settings, VKTRiskResults& results, std::string& error) {
  // Emptied first, so that a failure in one of the steps leaves no figures of an earlier run.
  results = VKTRiskResults();
  std::vector<VKTRiskPartial> partials(1);
  // The chain stops at the first step that fails, and `error` then holds that step's message.
  return Prepare(settings, error) && RunRange(0, settings.samples, partials[0], error) &&
         Merge(std::move(partials), results, error);
}

bool VKTRiskAnalysis::Prepare(const VKTRiskSettings& settings, std::string& error) {
  try {
    return PrepareRun(settings, error);
  } catch (const std::bad_alloc&) {
    _prepared.reset();
    error = "memory ran out for the network of " + std::to_string(settings.samples) + " samples";
    return false;
  }
}

// Changes how the samples are run, not what they are: neither setting enters the run key, so
// ranges sampled with different numbers of threads can still be merged. Without a prepared run the
// call does nothing.
void VKTRiskAnalysis::SetSampling(int threads, std::function<void(std::int64_t, std::int64_t)> progress) {
  if (!_prepared) return;
  _prepared->settings.threads = threads;
  _prepared->settings.progress = std::move(progress);
}

bool VKTRiskAnalysis::RunRange(std::int64_t first, std::int64_t end, VKTRiskPartial& partial, std::string& error) {
  try {
    return SampleRange(first, end, partial, error);
  } catch (const std::bad_alloc&) {
    // Emptied, so that the caller does not keep half-filled counts.
    partial = VKTRiskPartial();
    error = "memory ran out for samples " + std::to_string(first) + " to " + std::to_string(end);
    return false;
  }
}

bool VKTRiskAnalysis::Merge(std::vector<VKTRiskPartial> partials, VKTRiskResults& results, std::string& error) {
  try {
    return MergePartials(std::move(partials), results, error);
  } catch (const std::bad_alloc&) {
    results = VKTRiskResults();
    error = "memory ran out while merging the samples";
    return false;
  }
}

bool VKTRiskAnalysis::PrepareRun(const VKTRiskSettings& settings, std::string& error) {
  // Dropped first and set again only at the very end, so that after a failed preparation RunRange
  // reports an error instead of sampling the earlier network.
  _prepared.reset();
  if (settings.samples < 1) {
    error = "the number of samples must be at least 1";
    return false;
  }
  if (settings.timeType < 1 || settings.timeType > 14) {
    error = "the time type must lie in 1 to 14";
    return false;
  }
  VKTTimeSolverService* service = _solver.IsNull() ? nullptr : _solver->GetService();
  VKTUnitTimeSolver* root = _solver.IsNull() ? nullptr : _solver->GetRootSolver();
  if (service == nullptr || root == nullptr) {
    error = "there is no network to sample";
    return false;
  }
  VKTTimeSolverModuleEnsureLoaded();
  const int timeType = settings.timeType;

  // The network, stated once as a pass states it.
  auto prepared = std::make_unique<Prepared>();
  prepared->settings = settings;
  prepared->service = service;
  std::unique_ptr<ORXVeltManager>& manager = prepared->manager;
  manager.reset(ORXVeltManager::Create(0, 4, false));
  // Sampling needs a manager that can copy its network. The cast gives null for one that cannot,
  // which is refused before the network is stated.
  auto* variants = dynamic_cast<ORXVeltLengthVariants*>(manager.get());
  prepared->variants = variants;
  if (variants == nullptr) {
    error = "the Velt manager cannot copy its network";
    return false;
  }
  ORXRawCollPV& solvers = prepared->solvers;
  // The plan is propagated once with its own durations, so that a plan that cannot be scheduled is
  // reported here and not as a run of failed samples.
  if (!StatePassNetwork(*_solver, timeType, *manager, solvers) || FAILED(manager->Propagate(1, 0, 0, false))) {
    error = "the plan cannot be scheduled with its own durations";
    return false;
  }

  // Positions, places and the tree.
  const int count = solvers.Size();
  std::unordered_map<const void*, std::int32_t> positionOfActivity;
  prepared->shape = ShapeOf(solvers, positionOfActivity);
  NetworkShape& shape = prepared->shape;

  // The draws: uncertain durations, then the lengths they and the events set.
  VKTRiskDraws& draws = prepared->draws;
  draws.seed = settings.seed;
  // Maps a position to its index in draws.lengths, so that an uncertain duration and the risk
  // events on the same task work on one length.
  std::unordered_map<std::int32_t, std::int32_t> lengthOfPosition;
  std::vector<std::int32_t>& uncertainPositions = prepared->uncertainPositions;
  const auto nameOf = [&](std::int32_t position) {
    VKTITimedActivity* activity = shape.activities[static_cast<std::size_t>(position)];
    return activity == nullptr ? std::string("an activity") : std::string(activity->GetName().ConvertToChar());
  };
  // The length of a leaf task at `position`, added when first asked.
  const auto lengthAt = [&](std::int32_t position, std::int32_t uncertain, std::string& fault) -> std::int32_t {
    const auto found = lengthOfPosition.find(position);
    if (found != lengthOfPosition.end()) {
      // Events pass -1 and so leave the uncertain duration of an existing length in place.
      if (uncertain >= 0) draws.lengths[static_cast<std::size_t>(found->second)].uncertain = uncertain;
      return found->second;
    }
    if (shape.hasChildren[static_cast<std::size_t>(position)] != 0) {
      fault = nameOf(position) + ": an activity with children takes its span from them and cannot vary";
      return -1;
    }
    if (shape.milestones[static_cast<std::size_t>(position)] != 0) {
      fault = nameOf(position) + ": an activity of duration 0 is a milestone and cannot vary; give it a duration";
      return -1;
    }
    auto* solver = static_cast<VKTUnitTimeSolver*>(solvers[position]);
    VKTRiskDraws::Length length;
    length.uncertain = uncertain;
    // The plan's own duration is stored for both kinds of length. An `uncertain` of -1 marks a
    // length that is there only because an event adds to it.
    length.fixed = solver->GetDuration(timeType);
    draws.lengths.push_back(length);
    // lengthPlaces must grow together with draws.lengths, as SampleRange uses one index for both:
    // the drawn length and the place to set it at.
    shape.lengthPlaces.push_back(shape.declared[static_cast<std::size_t>(position)]);
    const auto index = static_cast<std::int32_t>(draws.lengths.size() - 1);
    lengthOfPosition.emplace(position, index);
    return index;
  };
  const auto positionOf = [&](const void* activity, std::string& fault) -> std::int32_t {
    const auto found = positionOfActivity.find(activity);
    // Position 1 is the root, whose end is the plan's finish, so it is refused along with
    // activities that are not in the list.
    if (found != positionOfActivity.end() && found->second > 1) return found->second;
    fault = found == positionOfActivity.end()
                ? "an activity given an uncertain duration, a correlation or a risk event is not in the network "
                  "(the children of collapsed activities are not, nor those beyond the limit of unit solvers)"
                : "the root spans its children and cannot vary";
    return -1;
  };
  std::unordered_map<const void*, std::int32_t> uncertainOfActivity;
  // Walks the activities in the order they were given, so that the same input gives the same
  // duration indexes, and uncertainPositions stays parallel to draws.durations.
  for (const void* activity : _durationOrder) {
    const std::int32_t position = positionOf(activity, error);
    if (position < 0) return false;
    const auto index = static_cast<std::int32_t>(draws.durations.size());
    draws.durations.push_back(_durations[activity]);
    uncertainPositions.push_back(position);
    uncertainOfActivity.emplace(activity, index);
    if (lengthAt(position, index, error) < 0) return false;
  }
  std::vector<std::uint8_t> grouped(draws.durations.size(), 0);
  for (const GroupInput& input : _groups) {
    std::vector<std::int32_t> members;
    for (const void* activity : input.activities) {
      const auto found = uncertainOfActivity.find(activity);
      const std::int32_t position = positionOf(activity, error);
      // The lookup in uncertainOfActivity is judged only after this, so that an activity outside
      // the network gets the message about the network and not the one about a missing duration.
      if (position < 0) return false;
      if (found == uncertainOfActivity.end()) {
        error = nameOf(position) + ": a correlated activity needs an uncertain duration";
        return false;
      }
      // The flag is set as members are added, so an activity listed twice in the same group is
      // refused as well.
      if (grouped[static_cast<std::size_t>(found->second)] != 0) {
        error = nameOf(position) + ": an activity may belong to one correlation group only";
        return false;
      }
      grouped[static_cast<std::size_t>(found->second)] = 1;
      members.push_back(found->second);
    }
    // Written as a negated range so that a NaN is refused too. The small slack admits a value
    // given as the least correlation itself but rounded slightly below it.
    if (!(input.rho >= VKTLeastRankCorrelation(members.size()) - 1e-12 && input.rho <= 1.0)) {
      error = "a correlation group of " + std::to_string(members.size()) +
              " activities needs a rank correlation between " +
              std::to_string(VKTLeastRankCorrelation(members.size())) + " and 1";
      return false;
    }
    draws.groups.push_back(VKTRiskDraws::MakeGroup(std::move(members), input.rho));
  }
  for (const EventInput& input : _events) {
    VKTRiskDraws::Event event;
    event.probability = input.probability;
    event.addedDuration = input.addedDuration;
    for (const void* activity : input.activities) {
      const std::int32_t position = positionOf(activity, error);
      if (position < 0) return false;
      // Passing -1 adds the task with its own duration if no uncertain duration has claimed it
      // yet. The durations are handled before the events, so their lengths are already there to be
      // found.
      const std::int32_t length = lengthAt(position, -1, error);
      if (length < 0) return false;
      event.lengths.push_back(length);
    }
    draws.events.push_back(std::move(event));
  }
  prepared->count = count;
  // What partials must agree on to merge: the seed, the samples and the
  // network's size, mixed.
  std::uint64_t key = 0x9e3779b97f4a7c15ULL;
  for (const std::uint64_t part :
       {settings.seed, static_cast<std::uint64_t>(settings.samples), static_cast<std::uint64_t>(timeType),
        static_cast<std::uint64_t>(count), static_cast<std::uint64_t>(shape.declaredCount),
        static_cast<std::uint64_t>(draws.lengths.size()), static_cast<std::uint64_t>(draws.durations.size()),
        static_cast<std::uint64_t>(draws.events.size())}) {
    // The multiplication carries differences upward and the shift brings them back to the low
    // bits, so the order of the parts matters as well as their values.
    key = (key ^ part) * 0xbf58476d1ce4e5b9ULL;
    key ^= key >> 31;
  }
  prepared->runKey = key;
  // Published only when complete; on the earlier returns the unfinished run is freed with the
  // local pointer.
  _prepared = std::move(prepared);
  return true;
}

bool VKTRiskAnalysis::SampleRange(std::int64_t first, std::int64_t end, VKTRiskPartial& output, std::string& error) {
  output = VKTRiskPartial();
  if (!_prepared) {
    error = "the run is not prepared";
    return false;
  }
  Prepared& prepared = *_prepared;
  const VKTRiskSettings& settings = prepared.settings;
  // The range is half-open and may not be empty: of 1000 samples, 0 to 1000 is accepted and 500 to
  // 500 is not.
  if (first < 0 || end > settings.samples || first >= end) {
    error = "samples " + std::to_string(first) + " to " + std::to_string(end) + " are not a range of the " +
            std::to_string(settings.samples) + " samples";
    return false;
  }
  const NetworkShape& shape = prepared.shape;
  const VKTRiskDraws& draws = prepared.draws;
  const VKTTimeSolverService* service = prepared.service;

  // One copy of the network per thread, kept for the next ranges.
  const int hardware = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const std::int64_t batches = (end - first + kBatchSize - 1) / kBatchSize;
  // More threads than batches would have nothing to do: 100 samples make 2 batches, so at most 2
  // threads and 2 copies of the network are used.
  const int threads =
      static_cast<int>(std::min<std::int64_t>(settings.threads > 0 ? settings.threads : hardware, batches));
  // The list only grows, and a later range with fewer threads uses the first copies. A copy that
  // could not be made is removed again, so that a later call does not take the null entry for a
  // network.
  while (static_cast<int>(prepared.copies.size()) < threads) {
    prepared.copies.emplace_back(prepared.variants->CreateLengthVariant());
    if (prepared.copies.back() == nullptr) {
      prepared.copies.pop_back();
      error = "the network cannot be copied for sampling (out of memory, or points it cannot place)";
      return false;
    }
  }
  auto& copies = prepared.copies;

  // Everything counted below is in these steps. With a rounding of 100, a value of 1250 becomes
  // step 12, and TimeUnits turns the steps back into times when the figures are formed.
  const std::int64_t rounding = service->GetVeltRounding();
  // Velt values in steps of the rounding, truncated toward zero as read-back
  // truncates them; the usual rounding is a constant, whose division is a
  // multiplication.
  const auto toSteps = [rounding](std::int64_t value) { return rounding == 100 ? value / 100 : value / rounding; };
  const std::size_t positionSlots = static_cast<std::size_t>(prepared.count) + 1;
  std::vector<VKTRiskPartial> partials(static_cast<std::size_t>(threads));
  // Each thread counts into its own partial without locks. They are sized alike, so that they can
  // be added slot by slot afterwards.
  for (VKTRiskPartial& partial : partials) partial.Size(positionSlots, draws.events.size());
  std::vector<std::int64_t> planFinishes(static_cast<std::size_t>(end - first), 0);
  // Threads write different elements of this vector at the same time, which is allowed for bytes;
  // the packed bits of a vector<bool> would share memory between samples.
  std::vector<std::uint8_t> succeeded(static_cast<std::size_t>(end - first), 0);

  const bool sampled = RunBatches(
      first, end, threads, settings.progress, [&](int thread, std::int64_t batchFirst, std::int64_t batchEnd) {
        ORXVeltLengthVariant& copy = *copies[static_cast<std::size_t>(thread)];
        VKTRiskPartial& partial = partials[static_cast<std::size_t>(thread)];
        // The buffers are allocated once per batch and reused by its samples.
        std::vector<double> grades(draws.durations.size());
        std::vector<double> lengths(draws.lengths.size());
        std::vector<std::uint8_t> occurred(draws.events.size());
        std::vector<std::int64_t> starts(static_cast<std::size_t>(shape.declaredCount));
        std::vector<std::int64_t> ends(starts.size());
        std::vector<std::uint8_t> critical(starts.size());
        std::vector<std::int64_t> alignedStarts(positionSlots);
        for (std::int64_t sample = batchFirst; sample < batchEnd; ++sample) {
          // The draw depends on the sample's index and not on the thread or the order of work,
          // which lets a run be split into ranges freely.
          draws.Draw(static_cast<std::uint64_t>(sample), grades.data(), lengths.data(), occurred.data());
          // Counted before the sample is solved, so the occurrences include those of failed
          // samples.
          for (std::size_t event = 0; event < occurred.size(); ++event)
            partial.eventOccurrences[event] += occurred[event];
          bool fits = true;
          for (std::size_t index = 0; index < lengths.size() && fits; ++index) {
            std::int64_t value = 0;
            // A length below zero is set as 0. The loop ends at the first value that cannot be
            // converted or set.
            fits = service->ToVeltValue(lengths[index], value) &&
                   SUCCEEDED(copy.SetFixedLength(shape.lengthPlaces[index], std::max<std::int64_t>(value, 0)));
          }
          const std::int32_t rootPlace = shape.declared[1];
          // The order matters: the ranges are read from the propagated network, and the critical
          // flags after FindCritical has worked back from the root's end. The || chain ends at the
          // first step that fails.
          if (!fits || FAILED(copy.Propagate()) ||
              FAILED(copy.GetDeclaredValueRange(0, shape.declaredCount, starts.data(), ends.data())) ||
              FAILED(copy.FindCritical(rootPlace, ORXVeltTaskEnd)) ||
              FAILED(copy.GetCriticalRange(0, shape.declaredCount, critical.data()))) {
            ++partial.failed;
            // Batches do not finish in order, so the least index is sought instead of keeping the
            // first failure met. The sample then adds no times, and its entry in `succeeded` stays
            // 0.
            if (partial.firstFailed < 0 || sample < partial.firstFailed) partial.firstFailed = sample;
            continue;
          }
          // Starts in steps of the rounding, parents aligned on their children.
          for (std::size_t position = 1; position < positionSlots; ++position) {
            const std::int32_t place = shape.declared[position];
            if (place >= 0) alignedStarts[position] = toSteps(starts[static_cast<std::size_t>(place)]);
          }
          // Children come before their parents here, so a parent of parents reads starts that are
          // already aligned.
          for (const auto& [parent, children] : shape.parents) {
            std::int64_t earliest = -1;
            for (const std::int32_t child : children) {
              const std::int64_t start = alignedStarts[static_cast<std::size_t>(child)];
              if (earliest < 0 || start < earliest) earliest = start;
            }
            if (earliest < 0) earliest = 0;
            const std::int64_t parentEnd =
                toSteps(ends[static_cast<std::size_t>(shape.declared[static_cast<std::size_t>(parent)])]);
            // With children starting at 12 and 8 and a parent ending at 20, the parent's start
            // becomes 8. Had the parent ended at 6, it would keep its solved start, so that no
            // span turns negative.
            if (parentEnd - earliest >= 0) alignedStarts[static_cast<std::size_t>(parent)] = earliest;
          }
          for (std::size_t position = 1; position < positionSlots; ++position) {
            const std::int32_t place = shape.declared[position];
            if (place < 0 || shape.activities[position] == nullptr) continue;
            const auto at = static_cast<std::size_t>(place);
            const std::int64_t finish = toSteps(ends[at]);
            VKTRiskPartial::TimeCounts& counts = partial.counts[position];
            counts.start.Add(alignedStarts[position]);
            counts.finish.Add(finish);
            // Only activities with children and milestones report their mean.
            if (shape.hasChildren[position] != 0 || shape.milestones[position] != 0) {
              partial.finishSums[position] += finish;
              // Widened before the multiplication, so that the square cannot overflow 64 bits.
              partial.finishSquares[position] += static_cast<WideSum>(finish) * finish;
            }
            partial.critical[position] += critical[at];
          }
          planFinishes[static_cast<std::size_t>(sample - first)] = toSteps(ends[static_cast<std::size_t>(rootPlace)]);
          // Set as the last step, so that the flag marks only samples whose counts and finish were
          // fully recorded.
          succeeded[static_cast<std::size_t>(sample - first)] = 1;
        }
      });
  // A batch that ran out of memory leaves samples uncounted, so the whole range is given up and
  // `output` stays empty.
  if (!sampled) {
    error = "memory ran out while sampling";
    return false;
  }
  // Thread 0's partial takes in the others. The per-sample vectors are attached after this, as
  // they were written by sample index and need no merging.
  for (std::size_t thread = 1; thread < partials.size(); ++thread) partials[0].MergeCounts(partials[thread]);
  output = std::move(partials[0]);
  output.runKey = prepared.runKey;
  output.first = first;
  output.end = end;
  output.planFinishes = std::move(planFinishes);
  output.succeeded = std::move(succeeded);
  return true;
}

bool VKTRiskAnalysis::MergePartials(std::vector<VKTRiskPartial> partials, VKTRiskResults& results, std::string& error) {
  results = VKTRiskResults();
  if (!_prepared) {
    error = "the run is not prepared";
    return false;
  }
  const Prepared& prepared = *_prepared;
  const VKTRiskSettings& settings = prepared.settings;
  const NetworkShape& shape = prepared.shape;
  const VKTRiskDraws& draws = prepared.draws;
  const std::vector<std::int32_t>& uncertainPositions = prepared.uncertainPositions;
  const VKTTimeSolverService* service = prepared.service;
  const std::int64_t rounding = service->GetVeltRounding();
  // The unit is the time of a single step, used for means, deviations and error bounds, which need
  // not be whole numbers of steps.
  const TimeUnits units{service, rounding, service->FromVeltValue(rounding)};
  const std::size_t positionSlots = static_cast<std::size_t>(prepared.count) + 1;
  const int hardware = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int threads = static_cast<int>(std::min<std::int64_t>(settings.threads > 0 ? settings.threads : hardware,
                                                              (settings.samples + kBatchSize - 1) / kBatchSize));

  // The partials, in the order of their samples, must cover every sample
  // once and come from this run.
  std::sort(partials.begin(), partials.end(),
            [](const VKTRiskPartial& a, const VKTRiskPartial& b) { return a.first < b.first; });
  // The next sample expected. Ranges 0 to 500 and 600 to 1000 stop at the second with samples
  // missing from 500; ranges 0 to 500 and 400 to 1000 stop with an overlap at sample 400.
  std::int64_t covered = 0;
  for (const VKTRiskPartial& partial : partials) {
    // A reversed range counts as 0, because its negative length would become a huge unsigned
    // number.
    const auto range = static_cast<std::size_t>(std::max<std::int64_t>(0, partial.end - partial.first));
    // The sizes are checked besides the key, because the loops below index these vectors by
    // position, event and sample without further checks.
    if (partial.runKey != prepared.runKey || partial.counts.size() != positionSlots ||
        partial.critical.size() != positionSlots || partial.finishSums.size() != positionSlots ||
        partial.finishSquares.size() != positionSlots || partial.eventOccurrences.size() != draws.events.size() ||
        partial.planFinishes.size() != range || partial.succeeded.size() != range) {
      error = "partial figures of samples " + std::to_string(partial.first) + " to " + std::to_string(partial.end) +
              " come from another run (another plan, seed or number of samples)";
      return false;
    }
    if (partial.first != covered || partial.end <= partial.first) {
      error = "the partial figures do not cover the samples 0 to " + std::to_string(settings.samples) +
              " once each: " + (partial.first < covered ? "they overlap at sample " : "samples are missing from ") +
              std::to_string(std::min(partial.first, covered));
      return false;
    }
    covered = partial.end;
  }
  // Catches a missing tail and also an empty list of partials, since there is at least one sample.
  // From here on partials[0] exists.
  if (covered != settings.samples) {
    error = "the partial figures do not cover the samples 0 to " + std::to_string(settings.samples) +
            " once each: samples are missing from " + std::to_string(covered);
    return false;
  }
  std::vector<std::int64_t> planFinishes;
  std::vector<std::uint8_t> succeeded;
  planFinishes.reserve(static_cast<std::size_t>(settings.samples));
  succeeded.reserve(static_cast<std::size_t>(settings.samples));
  for (std::size_t index = 0; index < partials.size(); ++index) {
    // The first partial becomes the total. As the partials are sorted and gapless, the joined
    // vectors can be indexed by sample number.
    if (index > 0) partials[0].MergeCounts(partials[index]);
    planFinishes.insert(planFinishes.end(), partials[index].planFinishes.begin(), partials[index].planFinishes.end());
    succeeded.insert(succeeded.end(), partials[index].succeeded.begin(), partials[index].succeeded.end());
  }
  const VKTRiskPartial& totals = partials[0];

  results.samples = settings.samples;
  results.failedSamples = totals.failed;
  results.firstFailedSample = totals.firstFailed;
  results.eventOccurrences = totals.eventOccurrences;
  const std::int64_t successes = settings.samples - totals.failed;
  // With no successful sample the run still counts as done, but there are no figures to give, and
  // the divisions by `successes` below would be by zero.
  if (successes == 0) return true;

  std::vector<std::int64_t> finishes;
  finishes.reserve(static_cast<std::size_t>(successes));
  for (std::int64_t sample = 0; sample < settings.samples; ++sample) {
    if (succeeded[static_cast<std::size_t>(sample)] != 0)
      finishes.push_back(planFinishes[static_cast<std::size_t>(sample)]);
  }
  results.planFinish = ExactFigures(finishes, units);
  if (settings.deadline) {
    results.deadline = settings.deadline;
    // Compared as times read back by the service, the same values the results report; a finish
    // exactly on the deadline meets it.
    const auto met = std::count_if(finishes.begin(), finishes.end(),
                                   [&](std::int64_t finish) { return units.Time(finish) <= *settings.deadline; });
    results.deadlineProbability = static_cast<double>(met) / static_cast<double>(successes);
  }

  // Sensitivity: the correlation of each duration's grade with the doubled
  // mid-rank of the plan's finish, over the successful samples, the grades
  // drawn again from the seed. Grades are taken in steps of 2^-32 and the sums
  // kept in wide integers, so that they are exact.
  const std::vector<std::int64_t> doubledRanks = DoubledMidRanks(planFinishes, succeeded);
  struct GradeSums {
    std::vector<WideCount> grades, squares, products;
  };
  // One set of sums per thread, so that the threads need no locks; a set that is not used stays
  // zero and does not change the totals.
  std::vector<GradeSums> gradeSums(static_cast<std::size_t>(threads));
  for (GradeSums& sums : gradeSums) {
    sums.grades.assign(draws.durations.size(), 0);
    sums.squares.assign(draws.durations.size(), 0);
    sums.products.assign(draws.durations.size(), 0);
  }
  // Without uncertain durations the pass is skipped. With no progress call the caller's thread
  // takes part as thread 0.
  if (!draws.durations.empty() &&
      !RunBatches(0, settings.samples, threads, nullptr, [&](int thread, std::int64_t first, std::int64_t end) {
        GradeSums& sums = gradeSums[static_cast<std::size_t>(thread)];
        std::vector<double> grades(draws.durations.size());
        for (std::int64_t sample = first; sample < end; ++sample) {
          // Failed samples are left out of the grade sums just as they are out of the ranks, so
          // that both sides cover the same `successes` pairs.
          if (succeeded[static_cast<std::size_t>(sample)] == 0) continue;
          draws.DrawGrades(static_cast<std::uint64_t>(sample), grades.data());
          const auto rank = static_cast<WideCount>(doubledRanks[static_cast<std::size_t>(sample)]);
          for (std::size_t index = 0; index < grades.size(); ++index) {
            // Scaling by 2^32 is exact and the cast drops the rest: a grade of 0.25 becomes
            // 1073741824. A common scale does not change a correlation.
            const auto grade = static_cast<WideCount>(static_cast<std::uint64_t>(grades[index] * 0x1p32));
            sums.grades[index] += grade;
            sums.squares[index] += grade * grade;
            sums.products[index] += grade * rank;
          }
        }
      })) {
    error = "memory ran out while finding the sensitivities";
    return false;
  }
  WideCount rankSum = 0;
  WideCount rankSquares = 0;
  // Failed samples have rank 0 and add nothing, so they need no test here.
  for (std::int64_t sample = 0; sample < settings.samples; ++sample) {
    const auto rank = static_cast<WideCount>(doubledRanks[static_cast<std::size_t>(sample)]);
    rankSum += rank;
    rankSquares += rank * rank;
  }
  // An empty entry means that the activity has no uncertain duration, which differs from a
  // sensitivity of 0.
  std::vector<std::optional<double>> sensitivities(positionSlots);
  for (std::size_t index = 0; index < draws.durations.size(); ++index) {
    WideCount grades = 0, squares = 0, products = 0;
    for (const GradeSums& sums : gradeSums) {
      grades += sums.grades[index];
      squares += sums.squares[index];
      products += sums.products[index];
    }
    const double value = Correlation(grades, squares, products, rankSum, rankSquares, successes);
    sensitivities[static_cast<std::size_t>(uncertainPositions[index])] = value;
  }

  for (std::size_t position = 1; position < positionSlots; ++position) {
    if (shape.activities[position] == nullptr || shape.declared[position] < 0) continue;
    VKTRiskActivityFigures figures;
    figures.activity = shape.activities[position];
    figures.hasChildren = shape.hasChildren[position] != 0;
    figures.milestone = shape.milestones[position] != 0;
    figures.uncertain = sensitivities[position].has_value();
    const VKTBinnedCounts& startCounts = totals.counts[position].start;
    const VKTBinnedCounts& finishCounts = totals.counts[position].finish;
    for (std::size_t k = 0; k < 4; ++k) {
      figures.startPercentiles[k] = units.Time(startCounts.Quantile(kActivityFractions[k]));
      figures.finishPercentiles[k] = units.Time(finishCounts.Quantile(kActivityFractions[k]));
    }
    // The same rule as in BinnedFigures. At level 3 a bin is 8 steps wide, so the bound is 8 times
    // the unit.
    const auto errorOf = [&](const VKTBinnedCounts& counts) {
      return counts.Level() == 0 || counts.Least() == counts.Greatest()
                 ? 0.0
                 : static_cast<double>(counts.Width()) * units.unit;
    };
    // The larger bound is reported, so that one number holds for the start and finish percentiles
    // alike.
    figures.percentileError = std::max(errorOf(startCounts), errorOf(finishCounts));
    // The share of successful samples in which the activity was critical: 30 of 120 gives 0.25.
    figures.criticality = static_cast<double>(totals.critical[position]) / static_cast<double>(successes);
    figures.sensitivity = sensitivities[position];
    // SampleRange sums the finishes of these two kinds alone, so for other activities the mean and
    // deviation would come out as 0.
    if (figures.hasChildren || figures.milestone) {
      figures.finish = BinnedFigures(finishCounts, totals.finishSums[position], totals.finishSquares[position], units);
    }
    results.activities.push_back(std::move(figures));
  }
  return true;
}
