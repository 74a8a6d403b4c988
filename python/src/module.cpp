// vktsolve._core: the value-type API for Python. Every solve and edit runs
// with the interpreter lock released; the library's own lock orders them.
// Schedule columns are numpy arrays over the schedule's storage, no copy.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include "VKTTimeSolver/Plan.h"
#include "VKTTimeSolver/PlanFiles.h"
#include "VKTTimeSolver/Schedule.h"
#include "VKTTimeSolver/WhatIf.h"

namespace py = pybind11;
using namespace py::literals;

namespace {

// Plans are read by solves that run without the interpreter lock, while
// other threads may hold it and change a plan: changes take this lock alone,
// solves share it.
std::shared_mutex& PlanMutex() {
  // Built on the first call, which C++ makes thread-safe, and shared by every plan of the process:
  // a change to one plan also waits for running solves of other plans.
  static std::shared_mutex mutex;
  return mutex;
}

using PlanChange = std::unique_lock<std::shared_mutex>;
using PlanRead = std::shared_lock<std::shared_mutex>;

// A read-only numpy array over `values`, kept alive by `owner`.
template <class Value>
py::array ColumnView(const std::vector<Value>& values, const py::object& owner) {
  // Since an owner is given, numpy takes the vector's memory as it is and holds a reference to the
  // owner. The vector must therefore not be resized or freed while the owner lives. The element
  // type needs contiguous storage with data(), which std::vector<bool> doesn't offer.
  py::array array(py::dtype::of<Value>(), {values.size()}, {sizeof(Value)}, values.data(), owner);
  // pybind11 marks an array with a non-array owner as writable, so the flag is cleared by hand.
  // Without this, an assignment in Python would overwrite the solved figures that every other view
  // of the schedule shares.
  py::detail::array_proxy(array.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
  return array;
}

// Works on C++ values only, so the bindings can call it after they have released the interpreter
// lock. An empty optional is passed on as empty, leaving the choice to the library.
vkt::SolveOptions OptionsOf(std::optional<vkt::DisplayedType> displayed, bool allTypes, std::optional<double> deadline,
                            std::optional<int> maxActivities) {
  vkt::SolveOptions options;
  options.displayed = displayed;
  options.allTypes = allTypes;
  options.deadline = deadline;
  options.maxActivities = maxActivities;
  return options;
}

// The parameters follow the Python signature of add_activity (id, duration, parent, name), not the
// order of the pickled tuple. Several neighbours share a type, so swapped arguments would compile
// without a message.
vkt::Activity ActivityOf(const std::string& id, double duration, const std::string& parent, const std::string& name,
                         std::optional<double> durationType5, std::optional<double> durationType7, double lowerBound,
                         double start, bool expanded, std::optional<double> deadline, bool asLateAsPossible) {
  vkt::Activity activity;
  activity.id = id;
  activity.name = name;
  activity.parent = parent;
  activity.duration = duration;
  activity.durationType5 = durationType5;
  activity.durationType7 = durationType7;
  activity.lowerBound = lowerBound;
  activity.start = start;
  activity.expanded = expanded;
  activity.deadline = deadline;
  activity.asLateAsPossible = asLateAsPossible;
  return activity;
}

// Shared by the plan's add_link, the what-if session's add_link and unpickling, so that a link
// means the same in all three. The session passes an empty query.
vkt::Link LinkOf(const std::string& predecessor, const std::string& successor, vkt::LinkType type, double lag,
                 std::optional<double> maxLag, const std::string& query) {
  vkt::Link link;
  link.predecessor = predecessor;
  link.successor = successor;
  link.type = type;
  link.lag = lag;
  link.maxLag = maxLag;
  link.query = query;
  return link;
}

// The keys are the keyword names of add_activity, so a dict from here can be passed back as
// add_activity(**values). Empty optionals turn into None. The dict holds copies, and changing it
// leaves the plan as it was.
py::dict ActivityDict(const vkt::Activity& activity) {
  return py::dict("id"_a = activity.id, "name"_a = activity.name, "parent"_a = activity.parent,
                  "duration"_a = activity.duration, "duration_type5"_a = activity.durationType5,
                  "duration_type7"_a = activity.durationType7, "lower_bound"_a = activity.lowerBound,
                  "start"_a = activity.start, "expanded"_a = activity.expanded, "deadline"_a = activity.deadline,
                  "as_late_as_possible"_a = activity.asLateAsPossible);
}

// The keys match the keywords of add_link, and the type goes out as a LinkType member, which needs
// that enum to be registered.
py::dict LinkDict(const vkt::Link& link) {
  return py::dict("predecessor"_a = link.predecessor, "successor"_a = link.successor, "type"_a = link.type,
                  "lag"_a = link.lag, "max_lag"_a = link.maxLag, "query"_a = link.query);
}

// Uses the same keys as the columns dict, but with one plain value per key instead of an array.
py::dict TimesDict(const vkt::ActivityTimes& times) {
  return py::dict("early_start"_a = times.earlyStart, "early_end"_a = times.earlyEnd, "late_start"_a = times.lateStart,
                  "late_end"_a = times.lateEnd, "total_float"_a = times.totalFloat, "free_float"_a = times.freeFloat,
                  "critical"_a = times.critical);
}

// The state of a plan for pickling: everything its values hold.
py::tuple PlanState(const vkt::Plan& plan) {
  // PlanFromState reads these tuples by index: 0 id, 1 name, 2 parent, 3 duration, 4 and 5 the two
  // typed durations, 6 lower bound, 7 start, 8 expanded, 9 deadline, 10 as late as possible. A
  // change of order or length must be made in both functions, and it makes stored pickles
  // unreadable or wrong.
  py::list activities;
  for (const vkt::Activity& activity : plan.Activities()) {
    activities.append(py::make_tuple(activity.id, activity.name, activity.parent, activity.duration,
                                     activity.durationType5, activity.durationType7, activity.lowerBound,
                                     activity.start, activity.expanded, activity.deadline, activity.asLateAsPossible));
  }
  // Kept in plan order with six fields each, again read back by index.
  py::list links;
  for (const vkt::Link& link : plan.Links()) {
    links.append(py::make_tuple(link.predecessor, link.successor, link.type, link.lag, link.maxLag, link.query));
  }
  // The displayed type may be None and the start date may be empty; the reader tests for both
  // before it sets them.
  return py::make_tuple(activities, links, plan.GetDisplayedType(), plan.StartDate(), plan.StartDateUnit());
}

// Rebuilds the plan through the same AddActivity and AddLink calls that Python edits use, so
// whatever those reject makes the unpickling fail as well. No plan lock is taken, because no other
// thread can reach the new plan yet.
vkt::Plan PlanFromState(const py::tuple& state) {
  const py::list activities = state[0];
  // Maps tuple positions to ActivityOf's parameter order, which is why the indices run 0, 3, 2, 1
  // before they go on in sequence.
  const auto activityOf = [](const py::tuple& fields) {
    return ActivityOf(fields[0].cast<std::string>(), fields[3].cast<double>(), fields[2].cast<std::string>(),
                      fields[1].cast<std::string>(), fields[4].cast<std::optional<double>>(),
                      fields[5].cast<std::optional<double>>(), fields[6].cast<double>(), fields[7].cast<double>(),
                      fields[8].cast<bool>(), fields[9].cast<std::optional<double>>(), fields[10].cast<bool>());
  };
  // The first entry is the root, which the constructor takes; AddActivity is for the activities
  // below it.
  vkt::Plan plan(activityOf(activities[0].cast<py::tuple>()));
  // Starts at 1 because the root is already in. The saved order puts parents before their
  // children, and AddActivity relies on that: for root, A and a child of A, A is added first and
  // the child then finds it.
  for (std::size_t index = 1; index < activities.size(); ++index) {
    plan.AddActivity(activityOf(activities[index].cast<py::tuple>()));
  }
  // Links follow once all activities are in, so both ends of a link exist when it is added.
  for (const py::handle& item : state[1].cast<py::list>()) {
    const auto fields = item.cast<py::tuple>();
    plan.AddLink(LinkOf(fields[0].cast<std::string>(), fields[1].cast<std::string>(), fields[2].cast<vkt::LinkType>(),
                        fields[3].cast<double>(), fields[4].cast<std::optional<double>>(),
                        fields[5].cast<std::string>()));
  }
  // None stands for a plan that names no displayed type. Casting None to the enum would throw, so
  // the setter is skipped.
  if (!state[2].is_none()) plan.SetDisplayedType(state[2].cast<vkt::DisplayedType>());
  const auto startDate = state[3].cast<std::string>();
  // An empty text means an undated plan. The unit is restored only together with a date, since
  // SetStartDate takes both at once.
  if (!startDate.empty()) plan.SetStartDate(startDate, state[4].cast<vkt::TimeUnit>());
  return plan;
}

// Registers a list of names and enumerators on a Python enum. pybind11 throws on a repeated name,
// which would make the import fail.
template <class Enum>
void Values(py::enum_<Enum>& type, std::initializer_list<std::pair<const char*, Enum>> values) {
  for (const auto& [name, value] : values) type.value(name, value);
}

}  // namespace

// The risk runs, in risk.cpp.
void DefineRisk(py::module_& module);

// Runs when Python imports the module. The enums come before the classes and functions because
// pybind11 converts default arguments such as LinkType.FS while it defines a function; with the
// enum not yet registered, the import would fail.
PYBIND11_MODULE(_core, module) {
  module.doc() = "The time solver's value-type API: plans, schedules and what-if sessions.";
  // Derives from ValueError, so callers may catch either. The translation works for any vkt::Error
  // that leaves a bound function, including those thrown by the risk bindings.
  py::register_exception<vkt::Error>(module, "Error", PyExc_ValueError).attr("__doc__") =
      "A fault of a plan, an edit or a file, with vkt-solve's message.";

  py::enum_<vkt::TimeType> timeTypes(module, "TimeType", "The fourteen time types an activity carries its times in.");
  // The cast relies on the enumerators having the values 1 to 14. The name carries the number, so
  // TYPE11 is the member whose int() is 11.
  for (int value = 1; value <= 14; ++value) {
    timeTypes.value(("TYPE" + std::to_string(value)).c_str(), static_cast<vkt::TimeType>(value));
  }
  py::enum_<vkt::DisplayedType> displayedTypes(
      module, "DisplayedType", "The seven displayed types; 5 solves time type 12, 7 solves 14, the others 11.");
  // Same scheme for 1 to 7. TimeType and DisplayedType share member names but are separate Python
  // types, and one isn't accepted where the other is expected.
  for (int value = 1; value <= 7; ++value) {
    displayedTypes.value(("TYPE" + std::to_string(value)).c_str(), static_cast<vkt::DisplayedType>(value));
  }
  // Needed ahead of both add_link definitions, whose default type is FS.
  py::enum_<vkt::LinkType> linkType(module, "LinkType", "Which ends of two activities a link ties.");
  Values(linkType, {{"FS", vkt::LinkType::FinishToStart},
                    {"SS", vkt::LinkType::StartToStart},
                    {"FF", vkt::LinkType::FinishToFinish},
                    {"SF", vkt::LinkType::StartToFinish}});
  // Needed ahead of set_start_date, whose default unit is DAYS.
  py::enum_<vkt::TimeUnit> timeUnit(module, "TimeUnit", "The unit of one time step of a dated plan.");
  Values(timeUnit,
         {{"DAYS", vkt::TimeUnit::Days}, {"HOURS", vkt::TimeUnit::Hours}, {"MINUTES", vkt::TimeUnit::Minutes}});
  // read_plan also accepts None in place of a member, while read_plan_text has no file extension
  // to go by and requires one.
  py::enum_<vkt::PlanFormat> planFormat(module, "PlanFormat",
                                        "The plan files read: JSON, PSPLIB (.sm), ProGen/max (.sch).");
  Values(planFormat, {{"JSON", vkt::PlanFormat::Json},
                      {"PSPLIB", vkt::PlanFormat::Psplib},
                      {"PROGEN_MAX", vkt::PlanFormat::ProgenMax}});
  py::enum_<vkt::ReportFormat> reportFormat(module, "ReportFormat", "The reports vkt-solve writes.");
  Values(reportFormat, {{"TABLE", vkt::ReportFormat::Table},
                        {"CSV", vkt::ReportFormat::Csv},
                        {"JSON", vkt::ReportFormat::Json},
                        {"SVG", vkt::ReportFormat::Svg},
                        {"HTML", vkt::ReportFormat::Html}});

  // The methods that change a plan take the plan lock alone. They return the plan by reference so
  // that calls can be chained, and need reference_internal for it: by default pybind11 copies a
  // returned lvalue reference, and a chained call would then edit the copy.
  py::class_<vkt::Plan>(module, "Plan", "A plan: a tree of activities under a root, and links between them.")
      .def(py::init<const std::string&, const std::string&>(), "root_id"_a = "root", "root_name"_a = "",
           "A plan of the root alone, which starts at 0 and spans its descendants.")
      .def(
          "add_activity",
          [](vkt::Plan& plan, const std::string& id, double duration, const std::string& parent,
             const std::string& name, std::optional<double> durationType5, std::optional<double> durationType7,
             double lowerBound, double start, bool expanded, std::optional<double> deadline,
             bool asLateAsPossible) -> vkt::Plan& {
            // Waits for running solves while still holding the interpreter lock. This can't
            // deadlock with solve, which gives up its share of the plan lock before its call guard
            // asks for the interpreter lock again.
            const PlanChange change(PlanMutex());
            return plan.AddActivity(ActivityOf(id, duration, parent, name, durationType5, durationType7, lowerBound,
                                               start, expanded, deadline, asLateAsPossible));
          },
          "id"_a, "duration"_a = 0.0, "parent"_a = "", "name"_a = "", "duration_type5"_a = py::none(),
          "duration_type7"_a = py::none(), "lower_bound"_a = 0.0, "start"_a = 0.0, "expanded"_a = true,
          "deadline"_a = py::none(), "as_late_as_possible"_a = false, py::return_value_policy::reference_internal,
          "Adds an activity under `parent` (the root when empty), which must be in the plan already.")
      .def(
          "add_link",
          [](vkt::Plan& plan, const std::string& predecessor, const std::string& successor, vkt::LinkType type,
             double lag, std::optional<double> maxLag, const std::string& query) -> vkt::Plan& {
            // Taken before the link is added, so that a solve on another thread never walks the
            // links while the list changes.
            const PlanChange change(PlanMutex());
            // For example, with FS, lag 1 and max_lag 3, a predecessor that finishes at 4 lets the
            // successor start between 5 and 7.
            return plan.AddLink(LinkOf(predecessor, successor, type, lag, maxLag, query));
          },
          "predecessor"_a, "successor"_a, "type"_a = vkt::LinkType::FinishToStart, "lag"_a = 0.0,
          "max_lag"_a = py::none(), "query"_a = "", py::return_value_policy::reference_internal,
          "Adds a link: the successor's point minus the predecessor's lies between lag and max_lag.")
      .def(
          "set_start_date",
          [](vkt::Plan& plan, const std::string& start, vkt::TimeUnit unit) -> vkt::Plan& {
            // The date and its unit change under one lock, so a solve sees both old or both new.
            const PlanChange change(PlanMutex());
            // With a start at 08:00 and HOURS as the unit, time 5 stands for 13:00.
            return plan.SetStartDate(start, unit);
          },
          "start"_a, "unit"_a = vkt::TimeUnit::Days, py::return_value_policy::reference_internal,
          "Dates the times: time 0 is `start`, YYYY-MM-DD or YYYY-MM-DDTHH:MM.")
      .def_property(
          "displayed_type", &vkt::Plan::GetDisplayedType,
          [](vkt::Plan& plan, vkt::DisplayedType value) {
            // A solve reads the plan under a share of this lock, so a running solve finishes with
            // the type it began with.
            const PlanChange change(PlanMutex());
            plan.SetDisplayedType(value);
          },
          "The displayed type solved when the solve names none.")
      .def_property_readonly("start_date", &vkt::Plan::StartDate, "The start date as given; empty when none.")
      .def_property_readonly("start_date_unit", &vkt::Plan::StartDateUnit, "The unit of one time step.")
      .def_property_readonly("notes", &vkt::Plan::Notes, "What reading the plan noticed.")
      .def(
          "activities",
          [](const vkt::Plan& plan) {
            // Built anew on each call as a snapshot: later edits of the plan don't show in it, and
            // edits of the list don't reach the plan.
            py::list list;
            for (const vkt::Activity& activity : plan.Activities()) list.append(ActivityDict(activity));
            return list;
          },
          "The activities as dicts, the root first, in the order they were added.")
      .def(
          "links",
          [](const vkt::Plan& plan) {
            // A snapshot too, in the order in which the plan holds its links.
            py::list list;
            for (const vkt::Link& link : plan.Links()) list.append(LinkDict(link));
            return list;
          },
          "The links as dicts, in a planner's words.")
      .def("__len__", &vkt::Plan::ActivityCount)
      .def("__repr__",
           [](const vkt::Plan& plan) {
             // Reading front() needs at least one activity, which holds because a plan is
             // constructed with its root.
             return "<vktsolve.Plan " + plan.Activities().front().id + ": " + std::to_string(plan.ActivityCount()) +
                    " activities>";
           })
      .def(py::pickle([](const vkt::Plan& plan) { return PlanState(plan); },
                      [](const py::tuple& state) { return PlanFromState(state); }));

  // The holder is a shared_ptr to match what solve and the session's solve return. The arrays from
  // columns refer to the Python object, so a schedule outlives the caller's last name for it as
  // long as one of its arrays is in use.
  py::class_<vkt::Schedule, std::shared_ptr<vkt::Schedule>>(module, "Schedule",
                                                            "The result of a solve: one row per activity in pre-order.")
      .def_property_readonly(
          "ids",
          [](const vkt::Schedule& schedule) {
            // Makes a new list on each access, so a loop over many rows should fetch it once. Its
            // positions are the row numbers that names, structure and columns use as well.
            py::list ids;
            for (const vkt::ScheduledActivity& activity : schedule.Activities()) ids.append(activity.id);
            return ids;
          },
          "The activity ids, row by row.")
      .def_property_readonly(
          "names",
          [](const vkt::Schedule& schedule) {
            py::list names;
            for (const vkt::ScheduledActivity& activity : schedule.Activities()) names.append(activity.name);
            return names;
          },
          "The activity names, row by row.")
      .def_property_readonly(
          "structure",
          [](const vkt::Schedule& schedule) {
            // Unlike columns, this fills fresh arrays, which the caller owns and may change
            // without touching the schedule.
            const std::size_t rows = schedule.Activities().size();
            py::array_t<std::int64_t> parents(rows);
            py::array_t<std::int64_t> depths(rows);
            py::array_t<bool> summaries(rows);
            py::array_t<bool> fakes(rows);
            // The unchecked accessors test the number of dimensions once and then skip bounds
            // checks, so the loop must stay below the row count the arrays were allocated with.
            auto parent = parents.mutable_unchecked<1>();
            auto depth = depths.mutable_unchecked<1>();
            auto summary = summaries.mutable_unchecked<1>();
            auto fake = fakes.mutable_unchecked<1>();
            for (std::size_t row = 0; row < rows; ++row) {
              const vkt::ScheduledActivity& activity = schedule.Activities()[row];
              // For the rows root, A, a child of A, and B under the root, the parents are -1, 0,
              // 1, 0. An integer array can't hold None, hence -1; numpy reads that index as the
              // last row, so callers must leave the root out before they index with it.
              parent(row) = activity.parent ? static_cast<std::int64_t>(*activity.parent) : -1;
              depth(row) = static_cast<std::int64_t>(activity.depth);
              summary(row) = activity.hasChildren;
              fake(row) = activity.fake;
            }
            return py::dict("parent"_a = parents, "depth"_a = depths, "has_children"_a = summaries, "fake"_a = fakes);
          },
          "Arrays over the rows: the parent's row (-1 for the root), the depth, whether it has children, fakes.")
      .def("__repr__",
           [](const vkt::Schedule& schedule) {
             std::string types;
             for (vkt::TimeType timeType : schedule.TimeTypes()) {
               // The comma goes in front of each number but the first, so types 11 and 12 read
               // "11,12".
               types += (types.empty() ? "" : ",") + std::to_string(static_cast<int>(timeType));
             }
             // Tells only that there is a warning; its text is in the warning property.
             return "<vktsolve.Schedule: " + std::to_string(schedule.Activities().size()) + " activities, time types " +
                    types + (schedule.Warning().empty() ? "" : ", with a warning") + ">";
           })
      .def("row", &vkt::Schedule::Row, "id"_a, "The row of an activity id or a fake's label.")
      .def_property_readonly("time_types", &vkt::Schedule::TimeTypes, "The solved time types, ascending.")
      .def(
          "columns",
          [](const py::object& self, vkt::TimeType timeType) {
            // The function takes the Python object rather than the C++ schedule because the arrays
            // need it as their owner. The columns must stay a reference: the arrays point into
            // these vectors, and those of a local copy would be gone on return.
            const auto& columns = self.cast<const vkt::Schedule&>().Columns(timeType);
            // Each call makes new array objects over the same memory, so repeated calls cost
            // little and show the same figures.
            return py::dict("early_start"_a = ColumnView(columns.earlyStart, self),
                            "early_end"_a = ColumnView(columns.earlyEnd, self),
                            "late_start"_a = ColumnView(columns.lateStart, self),
                            "late_end"_a = ColumnView(columns.lateEnd, self),
                            "total_float"_a = ColumnView(columns.totalFloat, self),
                            "free_float"_a = ColumnView(columns.freeFloat, self),
                            "critical"_a = ColumnView(columns.critical, self));
          },
          "time_type"_a,
          "Read-only numpy arrays over the schedule's own storage (no copy): NaN where a figure is absent.")
      .def(
          "times",
          [](const vkt::Schedule& schedule, vkt::TimeType timeType, const std::string& id) {
            // Copies the figures of a single activity, which suits a lookup; for whole columns the
            // arrays avoid a call per row.
            return TimesDict(schedule.Times(timeType, id));
          },
          "time_type"_a, "id"_a, "The figures of one activity; None where absent.")
      .def_property_readonly("warning", &vkt::Schedule::Warning, "Empty after a clean solve.")
      .def_property_readonly("failed", &vkt::Schedule::Failed, "Whether a pass failed, leaving times uncomputed.")
      .def_property_readonly("loop_activities", &vkt::Schedule::LoopActivities,
                             "The activities of the endless loop that made the solve fail.")
      .def_property_readonly("notes", &vkt::Schedule::Notes, "What the solve or the edits did unexpectedly.")
      .def_property_readonly(
          "origin",
          [](const vkt::Schedule& schedule) -> std::optional<py::tuple> {
            // An empty optional reaches Python as None, so callers must test for it before
            // unpacking.
            if (!schedule.Origin()) return std::nullopt;
            // A time t falls on origin + t * minutes per step: with an origin of 600 and 60
            // minutes per step, time 3 is minute 780.
            return py::make_tuple(schedule.Origin()->originMinutes, schedule.Origin()->minutesPerUnit);
          },
          "(minutes of time 0 since 1970-01-01, minutes per time step) of a dated plan, else None.");

  module.def(
      "solve",
      [](const vkt::Plan& plan, std::optional<vkt::DisplayedType> displayed, bool allTypes,
         std::optional<double> deadline, std::optional<int> maxActivities) {
        // The call guard has already released the interpreter lock, so other Python threads run
        // on, and several solves may share this lock. A change of any plan waits until they are
        // done.
        const PlanRead read(PlanMutex());
        // Only the C++ object is made here. Its conversion to a Python object happens after the
        // guard has taken the interpreter lock back.
        return std::make_shared<vkt::Schedule>(
            vkt::Solve(plan, OptionsOf(displayed, allTypes, deadline, maxActivities)));
      },
      "plan"_a, py::kw_only(), "displayed"_a = py::none(), "all_types"_a = false, "deadline"_a = py::none(),
      "max_activities"_a = py::none(), py::call_guard<py::gil_scoped_release>(),
      "Solves the plan as vkt-solve does: early and late dates, float and the critical mark.");

  module.def(
      "_solve_seconds",
      [](const vkt::Plan& plan, bool allTypes) {
        // Taken before the clock starts, so waiting for another thread's plan change isn't
        // counted.
        const PlanRead read(PlanMutex());
        const auto begin = std::chrono::steady_clock::now();
        // Kept in a named variable so that it is destroyed after the return value is computed;
        // freeing the schedule therefore stays out of the measured time.
        const vkt::Schedule schedule = vkt::Solve(plan, OptionsOf(std::nullopt, allTypes, std::nullopt, std::nullopt));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      },
      "plan"_a, "all_types"_a = false, py::call_guard<py::gil_scoped_release>(),
      "The seconds of one solve timed in C++, for benchmarks.");

  // Takes no plan lock, since the plan it makes is unknown to other threads until it is returned.
  module.def(
      "read_plan",
      [](const std::string& path, std::optional<vkt::PlanFormat> format) { return vkt::ReadPlan(path, format); },
      "path"_a, "format"_a = py::none(), py::call_guard<py::gil_scoped_release>(),
      "Reads a plan file in `format` or the one its extension names (.json, .sm, .sch).");
  // Bound directly, as the C++ parameters already fit. The name only serves messages, as there is
  // no path to quote.
  module.def("read_plan_text", &vkt::ReadPlanText, "text"_a, "format"_a, "name"_a = "<text>",
             py::call_guard<py::gil_scoped_release>(), "Reads a plan from text; messages name it `name`.");
  module.def(
      "write_report",
      [](const vkt::Schedule& schedule, vkt::ReportFormat format, std::optional<std::string> path,
         bool floatColumns) -> std::optional<std::string> {
        // The path decides the kind of result: with one the report goes to the file and the call
        // returns None, without one the text itself is returned.
        if (path) {
          vkt::WriteReportFile(schedule, format, *path, floatColumns);
          return std::nullopt;
        }
        return vkt::WriteReport(schedule, format, floatColumns);
      },
      "schedule"_a, "format"_a, "path"_a = py::none(), "float_columns"_a = false,
      py::call_guard<py::gil_scoped_release>(),
      "The report vkt-solve writes, as text, or written to `path` all or nothing.");

  // The edits take no plan lock because they work on the session's network and not on the plan.
  // They release the interpreter lock, so two Python threads may be inside the library at once.
  py::class_<vkt::WhatIfSession>(module, "WhatIfSession",
                                 "The editable network of a plan: edits change it only, and each solve re-solves them.")
      .def(py::init([](const vkt::Plan& plan, std::optional<vkt::DisplayedType> displayed, bool allTypes,
                       std::optional<double> deadline, std::optional<int> maxActivities) {
             // Held only while the session is built from the plan, so that no change comes in
             // halfway. Later calls on the session don't take it.
             const PlanRead read(PlanMutex());
             // A unique_ptr is the default holder of a pybind11 class, so ownership passes to the
             // Python object as it is.
             return std::make_unique<vkt::WhatIfSession>(plan, OptionsOf(displayed, allTypes, deadline, maxActivities));
           }),
           "plan"_a, py::kw_only(), "displayed"_a = py::none(), "all_types"_a = false, "deadline"_a = py::none(),
           "max_activities"_a = py::none(), py::call_guard<py::gil_scoped_release>())
      .def("set_duration", &vkt::WhatIfSession::SetDuration, "activity"_a, "duration"_a,
           py::call_guard<py::gil_scoped_release>(), "Sets an activity's duration in the network.")
      .def(
          "add_link",
          [](vkt::WhatIfSession& session, const std::string& predecessor, const std::string& successor,
             vkt::LinkType type, double lag,
             std::optional<double> maxLag) { session.AddLink(LinkOf(predecessor, successor, type, lag, maxLag, "")); },
          "predecessor"_a, "successor"_a, "type"_a = vkt::LinkType::FinishToStart, "lag"_a = 0.0,
          "max_lag"_a = py::none(), py::call_guard<py::gil_scoped_release>(),
          "Adds a link meaning what the plan's add_link means; SF needs a max_lag here.")
      .def("remove_link", &vkt::WhatIfSession::RemoveLink, "predecessor"_a, "successor"_a, "type"_a = py::none(),
           py::call_guard<py::gil_scoped_release>(),
           "Removes the successor's link of `type` to the predecessor, or every relation between the two.")
      .def("add_fake", &vkt::WhatIfSession::AddFake, "parent"_a, "duration"_a, py::call_guard<py::gil_scoped_release>(),
           "Adds a placeholder child; answers its label fake-N.")
      .def("move", &vkt::WhatIfSession::Move, "activity"_a, "old_parent"_a, "new_parent"_a,
           py::call_guard<py::gil_scoped_release>(), "Moves an activity to another parent.")
      .def(
          "solve", [](vkt::WhatIfSession& session) { return std::make_shared<vkt::Schedule>(session.Solve()); },
          py::call_guard<py::gil_scoped_release>(), "Solves the edited network.");
  // Adds RiskJob to this same module, so its faults surface as the Error registered above.
  DefineRisk(module);
}
