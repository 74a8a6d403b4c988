#include "VKTTimeSolver/WhatIf.h"

#include <charconv>

#include "LibraryTraceCapture.h"
#include "ModelActivities.h"
#include "PlanAccess.h"
#include "ScheduleTree.h"
#include "SolveFailure.h"
#include "SolvePreferences.h"
#include "WhatIfEditCheck.h"
#include "WhatIfNetwork.h"

namespace vkt {

namespace {

// The shortest text that reads back as `value`.
std::string NumberArgument(double value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : std::string("nan");
}

// Refuses names that the edits' argument form cannot carry.
const std::string& EditName(const std::string& name) {
  if (name.find(',') != std::string::npos) Fail(name + ": an activity named with a comma cannot be edited");
  return name;
}

// The relation kind of an edit for a link type.
const char* EditKind(const Link& link) {
  switch (link.type) {
    case LinkType::FinishToStart:
      return link.lag == 0.0 ? "precedence" : "delay";
    case LinkType::StartToStart:
      return "start-start";
    case LinkType::FinishToFinish:
      return "end-end";
    case LinkType::StartToFinish:
      break;
  }
  Fail("start-to-finish links are not supported yet");
}

}  // namespace

struct WhatIfSession::State {
  ModelDescription model;
  ::SolveOptions options;
  SolveSettings settings;
  std::unique_ptr<const ModelActivities> activities;
  std::unique_ptr<ScheduleTree> tree;
  std::unique_ptr<WhatIfNetwork> network;
  // Every edit taken, checked again with each new one so that fakes' labels resolve.
  std::vector<WhatIfEdit> edits;
  std::size_t checkNotes = 0;
  // The notes of the edits since the last solve.
  std::vector<std::string> pendingNotes;
  std::optional<ScheduleCalendar> calendar;
  std::string source;

  // Parses, checks and applies one edit of the tool's form.
  void Apply(const std::string& option, const std::string& argument) {
    const std::lock_guard<std::mutex> lock(LibraryMutex());
    WhatIfEdit edit;
    std::string error;
    if (!ParseWhatIfEdit(option, argument, edit, error)) Fail(error);
    std::vector<WhatIfEdit> checked = edits;
    checked.push_back(edit);
    std::vector<std::string> notes;
    if (!CheckWhatIfEdits(model, checked, notes, error)) Fail(error);
    std::vector<std::string> newNotes(notes.begin() + static_cast<std::ptrdiff_t>(checkNotes), notes.end());
    const TimeDisplayedPreference preference(model.timeDisplayed);
    const UnitSolverLimit limit(options.maxActivities);
    if (!network->Apply(checked.back(), newNotes, error)) Fail(error);
    edits.push_back(std::move(checked.back()));
    checkNotes = notes.size();
    pendingNotes.insert(pendingNotes.end(), newNotes.begin(), newNotes.end());
  }
};

WhatIfSession::WhatIfSession(const Plan& plan, const SolveOptions& options) : _state(std::make_unique<State>()) {
  State& state = *_state;
  state.options = ToolOptions(options);
  const std::lock_guard<std::mutex> lock(LibraryMutex());
  state.model = PlanAccess::Describe(plan);
  if (!state.model.lateActivities.empty()) {
    Fail("\"" + state.model.activities[state.model.lateActivities.front()].id +
         "\" is placed as late as possible, which what-if edits do not do yet");
  }
  const Plan::Data& data = PlanAccess::DataOf(plan);
  state.calendar = data.calendar;
  state.source = data.source;
  const TimeDisplayedPreference preference(state.model.timeDisplayed);
  const UnitSolverLimit limit(state.options.maxActivities);
  state.settings = ChooseSolveSettings(state.options, state.model.timeDisplayed);
  state.activities = std::make_unique<const ModelActivities>(state.model);
  state.tree = std::make_unique<ScheduleTree>(state.model, *state.activities);
  state.network = std::make_unique<WhatIfNetwork>(*state.tree, state.settings);
  if (!state.network->Built()) Fail("the solver network could not be built");
}

WhatIfSession::WhatIfSession(WhatIfSession&&) noexcept = default;
WhatIfSession& WhatIfSession::operator=(WhatIfSession&&) noexcept = default;
WhatIfSession::~WhatIfSession() {
  if (!_state) return;
  const std::lock_guard<std::mutex> lock(LibraryMutex());
  _state->network.reset();
  _state->tree.reset();
  _state->activities.reset();
}

void WhatIfSession::SetDuration(const std::string& activity, double duration) {
  _state->Apply("--set-duration", activity + "=" + NumberArgument(duration));
}

void WhatIfSession::AddLink(const Link& link) {
  if (link.maxLag) Fail("a what-if link has no maximum lag");
  if (!link.query.empty()) Fail("a what-if link names no query");
  const char* kind = EditKind(link);
  std::string argument = EditName(link.predecessor) + "," + EditName(link.successor) + "," + kind;
  if (link.type != LinkType::FinishToStart || link.lag != 0.0) argument += "," + NumberArgument(link.lag);
  _state->Apply("--add-relation", argument);
}

void WhatIfSession::RemoveLink(const std::string& predecessor, const std::string& successor,
                               std::optional<LinkType> type) {
  std::string argument = EditName(predecessor) + "," + EditName(successor);
  // A finish-to-start link is a precedence or a delay precedence: both go,
  // and the note that one of them is missing is kept only when both are.
  if (type == LinkType::FinishToStart) {
    std::vector<std::string>& notes = _state->pendingNotes;
    const std::size_t before = notes.size();
    _state->Apply("--remove-relation", argument + ",precedence");
    const std::size_t between = notes.size();
    _state->Apply("--remove-relation", argument + ",delay");
    const bool precedenceMissing = between > before;
    const bool delayMissing = notes.size() > between;
    const auto at = [&notes](std::size_t index) { return notes.begin() + static_cast<std::ptrdiff_t>(index); };
    if (precedenceMissing && !delayMissing) notes.erase(at(before), at(between));
    if (delayMissing && !precedenceMissing) notes.resize(between);
    return;
  }
  if (type) {
    Link kind;
    kind.type = *type;
    kind.lag = 1.0;
    argument += std::string(",") + EditKind(kind);
  }
  _state->Apply("--remove-relation", argument);
}

std::string WhatIfSession::AddFake(const std::string& parent, double duration) {
  _state->Apply("--add-fake", EditName(parent) + "," + NumberArgument(duration));
  std::size_t fakes = 0;
  for (const WhatIfEdit& edit : _state->edits) fakes += edit.kind == WhatIfEditKind::AddFake ? 1 : 0;
  return "fake-" + std::to_string(fakes);
}

void WhatIfSession::Move(const std::string& activity, const std::string& oldParent, const std::string& newParent) {
  _state->Apply("--move", EditName(activity) + "," + EditName(oldParent) + "," + EditName(newParent));
}

Schedule WhatIfSession::Solve() {
  State& state = *_state;
  const std::lock_guard<std::mutex> lock(LibraryMutex());
  const TimeDisplayedPreference preference(state.model.timeDisplayed);
  const UnitSolverLimit limit(state.options.maxActivities);
  const LibraryTraceCapture trace(nullptr);
  auto report = std::make_shared<ScheduleReport>();
  report->notes = std::move(state.pendingNotes);
  state.pendingNotes.clear();
  report->floatColumns = state.options.deadline.has_value() || !state.model.deadlines.empty();
  state.network->Solve(state.settings, trace, *report);
  if (state.options.maxActivities && !report->warning.empty() && !SolveFailed(report->warning)) {
    ClearTimesLeftOut(*report, static_cast<std::size_t>(*state.options.maxActivities));
  }
  report->modelName = state.source;
  report->calendar = state.calendar;
  return ScheduleAccess::FromReport(std::move(report));
}

}  // namespace vkt
