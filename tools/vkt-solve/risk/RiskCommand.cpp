#include "RiskCommand.h"

#include <cmath>
#include <memory>
#include <thread>
#include <unordered_map>

#include "DateConstraints.h"
#include "ModelActivities.h"
#include "ModelFile.h"
#include "ORXHandle.h"
#include "SolvePreferences.h"
#include "SolveSettings.h"
#include "VKTModelCustomizedTimeSolver.h"
#include "risk/VKTRiskAnalysis.h"

namespace {

// A leaf of duration 0 is an instant in the network, which no length can
// change: an uncertain one is given a duration it can take, its greatest
// (or its median when it has no greatest), which only shapes the network.
void GiveUncertainLeavesADuration(const RiskModel& risk, ModelDescription& model) {
  for (const RiskModelDuration& uncertain : risk.durations) {
    ModelActivity& activity = model.activities[uncertain.activity];
    const double greatest = uncertain.duration.Greatest();
    const double duration = std::isfinite(greatest) ? greatest : uncertain.duration.Quantile(0.5);
    if (!(duration > 0.0)) continue;
    for (double* family : {&activity.duration, &activity.durationType5, &activity.durationType7}) {
      if (*family < 1e-7) *family = duration;
    }
  }
}

}  // namespace

bool RunRiskAnalysis(const SolveOptions& options, ModelFormat format, std::istream& input, RiskReport& report,
                     std::vector<std::string>& notes, std::string& error,
                     const std::function<void(std::int64_t, std::int64_t)>& progress) {
  if (format != ModelFormat::Json) {
    error = options.modelPath + ": --risk reads the uncertain durations of a JSON model";
    return false;
  }
  ModelDescription model;
  RiskModel risk;
  if (!ReadModelFile(options.modelPath, format, input, model, error, &risk)) return false;
  if (!ResolveConstraintDates(model, options.calendar, ModelDisplayName(options.modelPath), error)) return false;
  // A placement as late as possible is found for the schedule of the model's
  // own durations; the samples would place the activity as soon as possible.
  if (!model.lateActivities.empty()) {
    error = options.modelPath + ": \"" + model.activities[model.lateActivities.front()].id +
            "\" is placed as late as possible, which risk runs do not do yet";
    return false;
  }
  for (const std::string& note : model.notes) notes.push_back(note);
  if (risk.durations.empty() && risk.events.empty()) {
    notes.push_back("the model gives no uncertain duration and no risk event: every sample is the same");
  }
  GiveUncertainLeavesADuration(risk, model);

  const TimeDisplayedPreference preference(model.timeDisplayed);
  const UnitSolverLimit limit(options.maxActivities);
  const SolveSettings settings = ChooseSolveSettings(options, model.timeDisplayed);
  const ModelActivities activities(model);
  ORXHandle<VKTModelCustomizedTimeSolver> solver(new VKTModelCustomizedTimeSolver(activities.Handle(0), 0, 1));
  solver->Release();  // the handle keeps the reference it took
  if (FAILED(solver->CreateSolversFromDatabaseModel())) {
    error = options.modelPath + ": the model's network cannot be built";
    return false;
  }
  solver->LinkSolversFromDatabaseModel();

  VKTRiskAnalysis analysis(solver.Get());
  for (const RiskModelDuration& uncertain : risk.durations) {
    analysis.SetUncertainDuration(activities.Handle(uncertain.activity), uncertain.duration);
  }
  const auto handles = [&](const std::vector<std::size_t>& indexes) {
    std::vector<VKTITimedActivity_var> named;
    for (const std::size_t index : indexes) named.push_back(activities.Handle(index));
    return named;
  };
  for (const RiskModelCorrelation& group : risk.correlations) {
    analysis.AddCorrelationGroup(handles(group.activities), group.rankCorrelation);
  }
  for (const RiskModelEvent& event : risk.events) {
    analysis.AddRiskEvent(event.probability, event.addedDuration, handles(event.activities));
    report.eventIds.push_back(event.id);
  }

  VKTRiskSettings run;
  run.samples = *options.riskSamples;
  run.seed = options.seed.value_or(1);
  run.threads = options.threads.value_or(0);
  run.timeType = settings.timeTypes.empty() ? 11 : settings.timeTypes.front();
  run.deadline = options.deadline;
  run.progress = progress;
  if (!analysis.Run(run, report.results, error)) {
    error = options.modelPath + ": " + error;
    return false;
  }
  report.modelName = ModelDisplayName(options.modelPath);
  report.timeType = run.timeType;
  report.seed = run.seed;
  report.threads = options.threads.value_or(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));

  std::unordered_map<const VKTITimedActivity*, std::size_t> indexOf;
  for (std::size_t index = 0; index < model.activities.size(); ++index)
    indexOf.emplace(activities.Handle(index).Get(), index);
  for (const VKTRiskActivityFigures& figures : report.results.activities) {
    const auto found = indexOf.find(figures.activity);
    if (found == indexOf.end()) continue;
    const ModelActivity& activity = model.activities[found->second];
    RiskReportActivity row{activity.id, activity.name.empty() ? activity.id : activity.name, figures};
    row.figures.activity = nullptr;
    report.activities.push_back(std::move(row));
  }
  bool collapsedChildren = false;
  for (const ModelActivity& activity : model.activities)
    collapsedChildren |= !activity.expanded && !activity.children.empty();
  if (collapsedChildren) {
    notes.push_back("the children of collapsed activities get no risk figures; their collapsed parent gets them");
  }
  return true;
}
