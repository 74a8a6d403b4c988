// A plan as values: activities in a tree and the links between them, built
// in code or read from a file (<VKTTimeSolver/PlanFiles.h>), then solved
// into a Schedule. Every fault throws vkt::Error with the message the
// command-line scheduler gives for it.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vkt {

class Schedule;

// A fault of the input: a plan, an edit or a file that cannot be used.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The fourteen time types an activity carries its times in.
enum class TimeType : int {
  Type1 = 1,
  Type2,
  Type3,
  Type4,
  Type5,
  Type6,
  Type7,
  Type8,
  Type9,
  Type10,
  Type11,
  Type12,
  Type13,
  Type14,
};

// The seven displayed types a user looks at; each is solved in one time type
// (Type5 in TimeType::Type12, Type7 in TimeType::Type14, the others in
// TimeType::Type11).
enum class DisplayedType : int { Type1 = 1, Type2, Type3, Type4, Type5, Type6, Type7 };

// Which ends of the two activities a link ties: FinishToStart makes the
// successor start after the predecessor finishes.
enum class LinkType { FinishToStart, StartToStart, FinishToFinish, StartToFinish };

// The unit of one time step when the plan has a start date.
enum class TimeUnit { Days, Hours, Minutes };

struct Activity {
  std::string id;
  // The id when empty.
  std::string name;
  // The id of the parent; empty for a child of the root.
  std::string parent;
  double duration = 0.0;
  // The durations of time types 5 and 12, and of 7 and 14: `duration` when absent.
  std::optional<double> durationType5;
  std::optional<double> durationType7;
  // The activity starts no earlier than this.
  double lowerBound = 0.0;
  // The initial start, read only by the StartStartList4 query of the parent.
  double start = 0.0;
  // False schedules the activity as one leaf of its own duration.
  bool expanded = true;
  // The activity's own deadline: soft, it bounds its late dates only, so
  // that its float is negative where it is missed.
  std::optional<double> deadline;
  // Placed as late as its float allows under the plan's earliest end (one
  // time type, no what-if edits).
  bool asLateAsPossible = false;
};

// The successor's point minus the predecessor's point lies between `lag`
// and `maxLag` (no upper limit when absent; maxLag == lag is an exact lag).
struct Link {
  std::string predecessor;
  std::string successor;
  LinkType type = LinkType::FinishToStart;
  double lag = 0.0;
  std::optional<double> maxLag;
  // The precedence query that answers the link when it is not the ordinary
  // one of its type ("StartStartList4"); empty for the ordinary one.
  std::string query;
};

class Plan {
 public:
  // A plan of the root alone, which starts at 0 and spans its descendants.
  explicit Plan(const std::string& rootId = "root", const std::string& rootName = "");
  // A plan of the root `root` alone, its parent ignored.
  explicit Plan(const Activity& root);
  Plan(const Plan& other);
  Plan& operator=(const Plan& other);
  Plan(Plan&&) noexcept;
  Plan& operator=(Plan&&) noexcept;
  ~Plan();

  // Adds `activity` under its parent, which must be in the plan already.
  Plan& AddActivity(const Activity& activity);
  // Adds `link` between two activities of the plan.
  Plan& AddLink(const Link& link);
  // The displayed type solved when the solve names none.
  Plan& SetDisplayedType(DisplayedType displayed);
  std::optional<DisplayedType> GetDisplayedType() const;
  // Dates the times: time 0 is `start` ("YYYY-MM-DD" or "YYYY-MM-DDTHH:MM").
  Plan& SetStartDate(const std::string& start, TimeUnit unit = TimeUnit::Days);
  // The start date as given, empty when none; and its unit.
  const std::string& StartDate() const;
  TimeUnit StartDateUnit() const;

  // The activities, the root first, in the order they were added.
  const std::vector<Activity>& Activities() const;
  std::vector<Link> Links() const;
  std::size_t ActivityCount() const;
  // What reading the plan noticed that the user should hear once.
  const std::vector<std::string>& Notes() const;

  // The plan's contents, opaque to callers.
  struct Data;

 private:
  friend struct PlanAccess;
  std::unique_ptr<Data> _data;
};

struct SolveOptions {
  // The displayed type to solve; absent: the plan's, else Type4.
  std::optional<DisplayedType> displayed;
  // Solves all fourteen time types instead.
  bool allTypes = false;
  // The horizon of the late dates instead of the earliest end.
  std::optional<double> deadline;
  // The solver takes at most this many activities below the root.
  std::optional<int> maxActivities;
};

// Solves `plan` into its activities' times, late dates and float, as
// vkt-solve does. A solve that leaves a warning still answers a Schedule.
Schedule Solve(const Plan& plan, const SolveOptions& options = {});

// The time type solved for a displayed type.
TimeType TimeTypeOf(DisplayedType displayed);

}  // namespace vkt
