// vktsolve._core.RiskJob: a risk run of a JSON model, prepared once, whose
// sample ranges run here or in other processes and whose partial figures,
// sent as bytes, merge into the figures of the whole run.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <functional>
#include <mutex>
#include <optional>
#include <sstream>

#include "PlanAccess.h"
#include "RiskJob.h"

namespace py = pybind11;
using namespace py::literals;

namespace {

// The percentiles are copied into a vector, which pybind11 turns into a Python list. Like
// ReportOf, this creates Python objects and must run with the interpreter lock held.
py::dict TimeFiguresOf(const VKTRiskTimeFigures& figures) {
  return py::dict("mean"_a = figures.mean, "deviation"_a = figures.deviation, "least"_a = figures.least,
                  "greatest"_a = figures.greatest,
                  "percentiles"_a = std::vector<double>(figures.percentiles.begin(), figures.percentiles.end()),
                  "percentile_error"_a = figures.percentileError, "histogram_edges"_a = figures.histogramEdges,
                  "histogram_counts"_a = figures.histogramCounts);
}

py::dict ReportOf(const RiskReport& report, const std::vector<std::string>& notes) {
  const VKTRiskResults& results = report.results;
  py::list activities;
  // An activity without finish figures gets None under finish_figures, so the keys are the same
  // for every row.
  for (const RiskReportActivity& row : report.activities) {
    const VKTRiskActivityFigures& figures = row.figures;
    activities.append(py::dict(
        "id"_a = row.id, "name"_a = row.name, "has_children"_a = figures.hasChildren, "milestone"_a = figures.milestone,
        "uncertain"_a = figures.uncertain,
        "start"_a = std::vector<double>(figures.startPercentiles.begin(), figures.startPercentiles.end()),
        "finish"_a = std::vector<double>(figures.finishPercentiles.begin(), figures.finishPercentiles.end()),
        "percentile_error"_a = figures.percentileError, "criticality"_a = figures.criticality,
        "sensitivity"_a = figures.sensitivity,
        "finish_figures"_a = figures.finish ? py::object(TimeFiguresOf(*figures.finish)) : py::object(py::none())));
  }
  py::list events;
  // Pairs ids and occurrences by position and stops at the shorter list, so neither is read past
  // its end.
  for (std::size_t index = 0; index < report.eventIds.size() && index < results.eventOccurrences.size(); ++index) {
    events.append(py::make_tuple(report.eventIds[index], results.eventOccurrences[index]));
  }
  // A negative first failed sample means none failed and becomes None. The finish is None when
  // every sample failed, say 1000 of 1000, because then there is no finish to take figures from.
  return py::dict("samples"_a = results.samples, "failed_samples"_a = results.failedSamples,
                  "first_failed_sample"_a = results.firstFailedSample < 0
                                                ? py::object(py::none())
                                                : py::object(py::int_(results.firstFailedSample)),
                  "seed"_a = report.seed, "time_type"_a = report.timeType,
                  "finish"_a = results.failedSamples == results.samples ? py::object(py::none())
                                                                        : py::object(TimeFiguresOf(results.planFinish)),
                  "deadline"_a = results.deadline, "deadline_probability"_a = results.deadlineProbability,
                  "activities"_a = activities, "events"_a = events, "notes"_a = notes);
}

// The job with the notes of its opening and the name messages give its model.
struct PythonRiskJob {
  RiskJob job;
  // Filled while the model is opened and repeated in each merged report.
  std::vector<std::string> notes;
  std::string name;
};

// vkt::Error with `error`, which names standard input, naming `name` instead.
[[noreturn]] void Raise(const std::string& name, std::string error) {
  // Only a prefix followed by a colon is replaced: with the name "plan", the message "-: no root"
  // becomes "plan: no root". A dash further on in the message stays.
  for (const std::string& input : {ModelDisplayName("-"), std::string("-")}) {
    if (error.rfind(input + ":", 0) == 0) {
      // The rest begins at the colon, so the separator is kept.
      error = name + error.substr(input.size());
      break;
    }
  }
  throw vkt::Error(error);
}

// Runs without the interpreter lock and therefore handles C++ values only. A fault is thrown
// through the call guard, which takes the lock back before pybind11 turns it into a Python
// exception.
std::unique_ptr<PythonRiskJob> OpenJob(const std::string& text, const std::string& name, std::int64_t samples,
                                       std::uint64_t seed, std::optional<int> threads, std::optional<double> deadline,
                                       std::optional<int> maxActivities) {
  SolveOptions options;
  // The dash stands for standard input, though the text is read from the string stream below.
  // Messages then name the dash, which Raise replaces.
  options.modelPath = "-";
  options.riskSamples = samples;
  options.seed = seed;
  options.threads = threads;
  options.deadline = deadline;
  options.maxActivities = maxActivities;
  auto job = std::make_unique<PythonRiskJob>();
  std::istringstream input(text);
  std::string error;
  bool opened = false;
  {
    // The network is built under the library's module-wide preferences.
    const std::lock_guard<std::mutex> lock(vkt::LibraryMutex());
    // The inner block ends the library lock right after opening, so it isn't held while a message
    // is built and thrown.
    opened = job->job.Open(options, ModelFormat::Json, input, job->notes, error);
  }
  // The unique_ptr frees the half-opened job when this throws.
  if (!opened) Raise(name, error);
  job->name = name;
  return job;
}

}  // namespace

void DefineRisk(py::module_& module) {
  py::class_<PythonRiskJob>(module, "RiskJob",
                            "A risk run of a JSON model, prepared once; its sample ranges run here or elsewhere and "
                            "their partial figures merge into those of the whole run.")
      .def(py::init(&OpenJob), "text"_a, "name"_a, "samples"_a, "seed"_a, "threads"_a = py::none(),
           "deadline"_a = py::none(), "max_activities"_a = py::none(), py::call_guard<py::gil_scoped_release>(),
           "Reads the model in `text` (messages name it `name`) and states its network.")
      .def_property_readonly("samples", [](const PythonRiskJob& job) { return job.job.Samples(); })
      .def_property_readonly("notes", [](const PythonRiskJob& job) { return job.notes; })
      .def(
          "run_range",
          [](PythonRiskJob& job, std::int64_t first, std::int64_t end, int threads, const py::object& progress) {
            VKTRiskPartial partial;
            std::string error;
            // Doubles as the success flag: it stays empty unless the range ran and its figures
            // were serialized.
            std::string bytes;
            // The engine reports from this thread while others sample; the
            // first fault of the call is kept and raised once the range is done.
            std::optional<py::error_already_set> fault;
            // Left empty when no progress is wanted, so the engine gets a function that tests
            // false.
            std::function<void(std::int64_t, std::int64_t)> report;
            if (!progress.is_none()) {
              // Captures by reference, which holds because the range is run to its end within this
              // call.
              report = [&](std::int64_t done, std::int64_t total) {
                const py::gil_scoped_acquire acquire;
                // After a fault the samples go on, but Python isn't called again.
                if (fault) return;
                try {
                  // The engine counts from the start of the range, Python from the start of the
                  // run: for [200, 300) with 40 done, progress gets 240 and 300.
                  progress(first + done, first + total);
                } catch (py::error_already_set& raised) {
                  // Caught here so that a Python exception doesn't unwind through the engine.
                  fault.emplace(std::move(raised));
                }
              };
            }
            {
              // Must be released before sampling; the block ends before any Python object is
              // touched again.
              py::gil_scoped_release release;
              if (job.job.RunRange(first, end, threads, partial, error, report)) bytes = partial.Serialize();
            }
            // A fault of the callback comes first, even when the range itself succeeded or failed.
            if (fault) throw std::move(*fault);
            if (bytes.empty()) Raise(job.name, error);
            // Returned as bytes because a plain std::string would be decoded as UTF-8.
            return py::bytes(bytes);
          },
          "first"_a, "end"_a, "threads"_a = 0, "progress"_a = py::none(),
          "Samples [first, end) on `threads` threads (0: one per core); their partial figures as bytes. "
          "`progress(done, end)` hears now and then of the samples done, from this thread.")
      .def(
          "merge",
          [](PythonRiskJob& job, const std::vector<py::bytes>& parts) {
            // Copies the contents while the interpreter lock is held, since the block below may
            // not touch Python objects.
            std::vector<std::string> texts(parts.begin(), parts.end());
            RiskReport report;
            std::string error;
            bool merged = false;
            {
              py::gil_scoped_release release;
              std::vector<VKTRiskPartial> partials(texts.size());
              merged = true;
              // Stops at the first part that can't be read, so its message isn't overwritten by a
              // later one.
              for (std::size_t index = 0; index < texts.size() && merged; ++index) {
                merged = VKTRiskPartial::Deserialize(texts[index], partials[index], error);
              }
              // The short circuit keeps Merge from running on an incomplete set. The partials are
              // moved in, as they aren't needed afterwards.
              merged = merged && job.job.Merge(std::move(partials), report, error);
            }
            if (!merged) Raise(job.name, error);
            // Builds Python objects, so it comes after the block that had released the interpreter
            // lock.
            return ReportOf(report, job.notes);
          },
          "partials"_a, "The figures of partials that cover the samples once each, as dicts and lists.");
}
