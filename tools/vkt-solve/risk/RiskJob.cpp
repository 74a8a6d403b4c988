/*
 * Carries a JSON model with risk inputs through to a risk report, in steps that must come in
 * order. Open reads the model, turns down what risk runs do not take, builds the network and
 * prepares the analysis. RunRange then samples a range into a partial, and Merge combines partials
 * into the report. The model, its handles and the analysis stay in members between the calls,
 * because Merge traces the activity pointers in the results back to the model's rows.
 */
#include "RiskJob.h"

#include <cmath>
#include <thread>
#include <unordered_map>

#include "DateConstraints.h"
#include "ModelTimeOptions.h"
#include "SolvePreferences.h"
#include "SolveSettings.h"
#include "WorkingTimeSolve.h"

namespace {

// A leaf of duration 0 is an instant in the network, which no length can
// change: an uncertain one is given a duration it can take, its greatest
// (or its median when it has no greatest), which only shapes the network.
void GiveUncertainLeavesADuration(const RiskModel& risk, ModelDescription& model) {
  for (const RiskModelDuration& uncertain : risk.durations) {
    ModelActivity& activity = model.activities[uncertain.activity];
    const double greatest = uncertain.duration.Greatest();
    const double duration = std::isfinite(greatest) ? greatest : uncertain.duration.Quantile(0.5);
    // Written as a negated comparison so that a NaN is skipped along with zero and negative
    // durations.
    if (!(duration > 0.0)) continue;
    for (double* family : {&activity.duration, &activity.durationType5, &activity.durationType7}) {
      // Each of the three durations is judged alone, and anything below 1e-7 counts as 0. With a
      // greatest duration of 5, the values 0, 3 and 0 become 5, 3 and 5.
      if (*family < 1e-7) *family = duration;
    }
  }
}

}  // namespace

bool RiskJob::Open(const SolveOptions& options, ModelFormat format, std::istream& input,
                   std::vector<std::string>& notes, std::string& error, ModelDescription* asRead) {
  // RunRange and Merge need the options after this call, and ApplyModelTime below works with this
  // copy rather than the caller's.
  _options = options;
  if (format != ModelFormat::Json) {
    error = options.modelPath + ": --risk reads the uncertain durations of a JSON model";
    return false;
  }
  RiskModel risk;
  if (!ReadModelFile(options.modelPath, format, input, _model, error, &risk)) return false;
  // The model's start dates its constraints as it does in a plain run.
  if (!ApplyModelTime(_model, _options, notes, error)) {
    error = ModelDisplayName(options.modelPath) + ": " + error;
    return false;
  }
  // Takes the calendar from `_options`, the copy handed to ApplyModelTime, so it has to follow
  // that step.
  if (!ResolveConstraintDates(_model, _options.calendar, ModelDisplayName(options.modelPath), error)) return false;
  // A placement as late as possible is found for the schedule of the model's
  // own durations; the samples would place the activity as soon as possible.
  if (!_model.lateActivities.empty()) {
    error = options.modelPath + ": \"" + _model.activities[_model.lateActivities.front()].id +
            "\" is placed as late as possible, which risk runs do not do yet";
    return false;
  }
  if (UsesWorkingTime(_model)) {
    error = options.modelPath + ": risk runs are not made in working time yet; give only the calendar \"elapsed\"";
    return false;
  }
  for (const std::string& note : _model.notes) notes.push_back(note);
  if (risk.durations.empty() && risk.events.empty()) {
    notes.push_back("the model gives no uncertain duration and no risk event: every sample is the same");
  }
  // Gathered into one flag so that the note appears once, however many activities are collapsed.
  bool collapsedChildren = false;
  for (const ModelActivity& activity : _model.activities)
    collapsedChildren |= !activity.expanded && !activity.children.empty();
  if (collapsedChildren) {
    notes.push_back("the children of collapsed activities get no risk figures; their collapsed parent gets them");
  }
  // Copied before the next step alters durations, so that the caller's schedule rests on the
  // model's own figures.
  if (asRead != nullptr) *asRead = _model;
  GiveUncertainLeavesADuration(risk, _model);

  // This object and the limit below live until Open returns, and so span the building of the
  // network and Prepare.
  const TimeDisplayedPreference preference(_model.timeDisplayed);
  const UnitSolverLimit limit(options.maxActivities);
  const SolveSettings settings = ChooseSolveSettings(options, _model.timeDisplayed);
  // The handles come first: the solver starts from the one at index 0, and the analysis names its
  // activities by the same handles.
  _activities = std::make_unique<ModelActivities>(_model);
  _solver = new VKTModelCustomizedTimeSolver(_activities->Handle(0), 0, 1);
  _solver->Release();  // the handle keeps the reference it took
  if (FAILED(_solver->CreateSolversFromDatabaseModel())) {
    error = options.modelPath + ": the model's network cannot be built";
    return false;
  }
  _solver->LinkSolversFromDatabaseModel();

  _analysis = std::make_unique<VKTRiskAnalysis>(_solver.Get());
  for (const RiskModelDuration& uncertain : risk.durations) {
    _analysis->SetUncertainDuration(_activities->Handle(uncertain.activity), uncertain.duration);
  }
  const auto handles = [&](const std::vector<std::size_t>& indexes) {
    // The risk inputs name activities by their position in the model, while the analysis takes
    // handles.
    std::vector<VKTITimedActivity_var> named;
    for (const std::size_t index : indexes) named.push_back(_activities->Handle(index));
    return named;
  };
  for (const RiskModelCorrelation& group : risk.correlations) {
    _analysis->AddCorrelationGroup(handles(group.activities), group.rankCorrelation);
  }
  for (const RiskModelEvent& event : risk.events) {
    _analysis->AddRiskEvent(event.probability, event.addedDuration, handles(event.activities));
    // Kept in the order in which the events are added, so that position n here belongs to the nth
    // event of the analysis; Merge copies the list to the report.
    _eventIds.push_back(event.id);
  }

  // Without options, the run takes 1 sample, seed 1 and a thread setting of 0. Only one time type
  // is sampled: the first of those chosen, or 11 when there is none.
  _settings.samples = options.riskSamples.value_or(1);
  _settings.seed = options.seed.value_or(1);
  _settings.threads = options.threads.value_or(0);
  _settings.timeType = settings.timeTypes.empty() ? 11 : settings.timeTypes.front();
  _settings.deadline = options.deadline;
  // Prepare comes after every duration, correlation group and event has been added to the
  // analysis.
  if (!_analysis->Prepare(_settings, error)) {
    error = options.modelPath + ": " + error;
    return false;
  }
  return true;
}

bool RiskJob::RunRange(std::int64_t first, std::int64_t end, int threads, VKTRiskPartial& partial, std::string& error,
                       const std::function<void(std::int64_t, std::int64_t)>& progress) {
  // A positive `threads` holds for this call only; 0 or less falls back to the count from the
  // options.
  _analysis->SetSampling(threads > 0 ? threads : _settings.threads, progress);
  const bool sampled = _analysis->RunRange(first, end, partial, error);
  // The progress call may not outlive this call.
  _analysis->SetSampling(_settings.threads, {});
  if (!sampled) error = _options.modelPath + ": " + error;
  return sampled;
}

bool RiskJob::Merge(std::vector<VKTRiskPartial> partials, RiskReport& report, std::string& error) {
  // Clears what an earlier run left, since the rows below are appended.
  report = RiskReport();
  if (!_analysis->Merge(std::move(partials), report.results, error)) {
    error = _options.modelPath + ": " + error;
    return false;
  }
  report.modelName = ModelDisplayName(_options.modelPath);
  report.timeType = _settings.timeType;
  report.seed = _settings.seed;
  // Reports the count asked for, else the machine's. hardware_concurrency may answer 0 when it
  // cannot tell, which is shown as 1. A count passed to RunRange does not appear here.
  report.threads = _options.threads.value_or(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  report.eventIds = _eventIds;

  // The results identify activities by pointer; this map leads from the pointer back to the
  // position in the model, where the id and name are.
  std::unordered_map<const VKTITimedActivity*, std::size_t> indexOf;
  for (std::size_t index = 0; index < _model.activities.size(); ++index)
    indexOf.emplace(_activities->Handle(index).Get(), index);
  for (const VKTRiskActivityFigures& figures : report.results.activities) {
    const auto found = indexOf.find(figures.activity);
    // Figures for an activity that is not among the model's own get no row.
    if (found == indexOf.end()) continue;
    const ModelActivity& activity = _model.activities[found->second];
    RiskReportActivity row{activity.id, activity.name.empty() ? activity.id : activity.name, figures};
    // The report can outlive the job, as it does in RunRiskAnalysis, so the row keeps no pointer
    // to an activity.
    row.figures.activity = nullptr;
    report.activities.push_back(std::move(row));
  }
  return true;
}
