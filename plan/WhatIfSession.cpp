/*
 * Turns each what-if edit into an option name with text arguments, passes it through State::Apply,
 * and solves the resulting network into a Schedule. Apply parses the edit, has the checker judge
 * it and lets the network carry it out, and records it once all three have agreed. The constructor
 * builds the activities from the model, the tree over them and the network over the tree, in that
 * order. Notes from edits wait in the state until the next Solve moves them into its report. The
 * constructor, the edits, Solve and the destructor take the mutex of LibraryMutex() around their
 * work on the network.
 */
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
  // The shortest form of a double needs at most 24 characters, as in -1.7976931348623157e+308, so
  // the buffer has room to spare. 3.0 becomes "3" and 0.1 becomes "0.1".
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : std::string("nan");
}

// The planner's name of a link type, as a what-if link takes it.
const char* TypeName(LinkType type) {
  switch (type) {
    case LinkType::StartToStart:
      return "SS";
    case LinkType::FinishToFinish:
      return "FF";
    case LinkType::StartToFinish:
      return "SF";
    case LinkType::FinishToStart:
      break;
  }
  return "FS";
}

}  // namespace

struct WhatIfSession::State {
  // Declared in build order. Members are destroyed from the last to the first, so the checker and
  // the network go before the tree, the activities and the model they were built from.
  ModelDescription model;
  ::SolveOptions options;
  SolveSettings settings;
  std::unique_ptr<const ModelActivities> activities;
  std::unique_ptr<ScheduleTree> tree;
  std::unique_ptr<WhatIfNetwork> network;
  // Every edit taken, in order, and the checker that has seen them.
  std::vector<WhatIfEdit> edits;
  std::unique_ptr<WhatIfEditChecker> checker;
  std::size_t fakes = 0;
  // The notes of the edits since the last solve.
  std::vector<std::string> pendingNotes;
  std::optional<ScheduleCalendar> calendar;
  std::string source;

  // Parses, checks and applies one edit of the tool's option, its argument
  // given in parts so that names may hold commas.
  void Apply(const std::string& option, const std::vector<std::string>& parts) {
    // A std::mutex is not recursive, so nothing called from here on may take LibraryMutex() again.
    const std::lock_guard<std::mutex> lock(LibraryMutex());
    WhatIfEdit edit;
    std::string error;
    if (!ParseWhatIfEditParts(option, parts, edit, error)) Fail(error);
    std::vector<std::string> notes;
    // A refusal up to this point throws before the network is touched, and `edits`, `fakes` and
    // `pendingNotes` stay as they were.
    if (!checker->Check(edit, notes, error)) Fail(error);
    const TimeDisplayedPreference preference(model.timeDisplayed);
    const UnitSolverLimit limit(options.maxActivities);
    if (!network->Apply(edit, notes, error)) {
      RestartChecker();
      Fail(error);
    }
    // Counted after the network took the edit, so a refused fake uses up no number; after two
    // accepted fakes the next one is "fake-3".
    fakes += edit.kind == WhatIfEditKind::AddFake ? 1 : 0;
    edits.push_back(std::move(edit));
    pendingNotes.insert(pendingNotes.end(), notes.begin(), notes.end());
  }

  // A checker that has seen the edits taken and not the one the network
  // refused after it was checked.
  void RestartChecker() {
    checker = std::make_unique<WhatIfEditChecker>(model);
    // The notes of the replay are dropped, because Apply already queued them when each edit was
    // first taken.
    std::vector<std::string> notes;
    std::string error;
    for (WhatIfEdit& taken : edits) checker->Check(taken, notes, error);
  }
};

WhatIfSession::WhatIfSession(const Plan& plan, const SolveOptions& options) : _state(std::make_unique<State>()) {
  State& state = *_state;
  state.options = ToolOptions(options);
  const std::lock_guard<std::mutex> lock(LibraryMutex());
  state.model = PlanAccess::Describe(plan);
  state.checker = std::make_unique<WhatIfEditChecker>(state.model);
  // Refused before the tree and the network are built; the message names the first such activity.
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
  // A moved-from session has no state, so there is nothing to tear down.
  if (!_state) return;
  const std::lock_guard<std::mutex> lock(LibraryMutex());
  // Reset by hand, because members are destroyed after this body, when the lock is already
  // released. The order is the reverse of building.
  _state->network.reset();
  _state->tree.reset();
  _state->activities.reset();
}

void WhatIfSession::SetDuration(const std::string& activity, double duration) {
  _state->Apply("--set-duration", {activity, NumberArgument(duration)});
}

void WhatIfSession::AddLink(const Link& link) {
  if (!link.query.empty()) Fail("a what-if link names no query");
  std::vector<std::string> parts{link.predecessor, link.successor, TypeName(link.type)};
  // A zero lag is left out of the arguments; a lag of 2.5 adds "lag=2.5".
  if (link.lag != 0.0) parts.push_back("lag=" + NumberArgument(link.lag));
  if (link.maxLag) parts.push_back("maxLag=" + NumberArgument(*link.maxLag));
  _state->Apply("--add-relation", parts);
}

void WhatIfSession::RemoveLink(const std::string& predecessor, const std::string& successor,
                               std::optional<LinkType> type) {
  // The tool's planner form: the successor's link to the predecessor of that
  // type only, as an edit or the plan states it.
  if (type) {
    _state->Apply("--remove-relation", {predecessor, successor, TypeName(*type)});
    return;
  }
  _state->Apply("--remove-relation", {predecessor, successor});
}

std::string WhatIfSession::AddFake(const std::string& parent, double duration) {
  _state->Apply("--add-fake", {parent, NumberArgument(duration)});
  return "fake-" + std::to_string(_state->fakes);
}

void WhatIfSession::Move(const std::string& activity, const std::string& oldParent, const std::string& newParent) {
  _state->Apply("--move", {activity, oldParent, newParent});
}

Schedule WhatIfSession::Solve() {
  State& state = *_state;
  const std::lock_guard<std::mutex> lock(LibraryMutex());
  const TimeDisplayedPreference preference(state.model.timeDisplayed);
  const UnitSolverLimit limit(state.options.maxActivities);
  const LibraryTraceCapture trace(nullptr);
  auto report = std::make_shared<ScheduleReport>();
  report->notes = std::move(state.pendingNotes);
  // A moved-from vector has unspecified contents, so it is cleared to keep these notes out of the
  // next report.
  state.pendingNotes.clear();
  report->floatColumns = state.options.deadline.has_value() || !state.model.deadlines.empty();
  state.network->Solve(state.settings, trace, *report);
  // Times are cleared when a limit is set and the solve left a warning that does not count as a
  // failure.
  if (state.options.maxActivities && !report->warning.empty() && !SolveFailed(report->warning)) {
    ClearTimesLeftOut(*report, static_cast<std::size_t>(*state.options.maxActivities));
  }
  report->modelName = state.source;
  report->calendar = state.calendar;
  return ScheduleAccess::FromReport(std::move(report));
}

}  // namespace vkt
