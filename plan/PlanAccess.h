// What the value types share with the tool's model and report, behind the
// public headers: a plan as the model description the solve reads, a
// schedule from the report the solve fills, and the lock of the library.
#pragma once

#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "CommandLine.h"
#include "ModelDescription.h"
#include "ScheduleCalendar.h"
#include "ScheduleReport.h"
#include "VKTTimeSolver/Plan.h"
#include "VKTTimeSolver/Schedule.h"

namespace vkt {

// One link as the model holds it: an answer of the successor's query.
struct StoredLink {
  std::size_t predecessor = 0;
  std::size_t successor = 0;
  PrecedenceFamily family = PrecedenceFamily::Predecessor;
  int variant = 1;
  double delay = 0.0;
  int mode = 0;
  // The lag's maximum a record of mode 0 carries; infinite when none.
  double maximum = std::numeric_limits<double>::infinity();
  // A start-to-finish link, held turned round: the successor's record of the predecessor states it.
  bool startFinish = false;
};

struct Plan::Data {
  std::vector<Activity> activities;
  std::unordered_map<std::string, std::size_t> positions;
  std::vector<StoredLink> links;
  std::optional<DisplayedType> displayed;
  std::string startDate;
  TimeUnit unit = TimeUnit::Days;
  std::optional<ScheduleCalendar> calendar;
  std::vector<std::string> notes;
  // The name reports give the plan: the file it was read from, else the root's name.
  std::string source;
  // The description a read plan came from, until the plan is changed: solved
  // as read, with whatever the values above do not carry.
  std::shared_ptr<const ModelDescription> read;
};

struct PlanAccess {
  // The model in depth-first pre-order, children in the order they were added.
  static ModelDescription Describe(const Plan& plan);
  // The plan of a model description, which is in pre-order; `source` names it.
  static Plan FromDescription(const ModelDescription& model, const std::string& source);
  static const Plan::Data& DataOf(const Plan& plan) { return *plan._data; }
};

struct ScheduleAccess {
  static Schedule FromReport(std::shared_ptr<const ScheduleReport> report);
  static const ScheduleReport& Report(const Schedule& schedule) {
    return *static_cast<const ScheduleReport*>(schedule._report.get());
  }
};

// The tool's options for a solve of the value API: float figures always,
// the relations listed for the charts, and no float columns unless a
// deadline asks for them, as the tool does.
::SolveOptions ToolOptions(const SolveOptions& options);

// Held by every call into the library: its preferences, its trace sink and
// the order of its solvers are module-wide.
std::mutex& LibraryMutex();

// Throws vkt::Error with `message`.
[[noreturn]] void Fail(const std::string& message);

}  // namespace vkt
