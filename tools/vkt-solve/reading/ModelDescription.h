// A project model as the importers read it, before any activity exists: the
// activities in depth-first pre-order (the root first), each with its inputs
// and the answers of its precedence queries, relations already resolved to
// positions in the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ModelTimeSettings.h"
#include "ORXHugePageAllocator.h"
#include "PrecedenceQuery.h"

// One entry of a query's answer: the related activity with its delay and mode.
struct ModelRelatedActivity {
  std::size_t activity = 0;
  double delay = 0.0;
  int mode = 0;
};

// The maximum lag that a link in a planner's words adds to the record made
// from entry `entry` (from 0) of the query of `family` and `variant` of
// activity `owner`. Few entries have one, so they are kept apart.
struct ModelLagMaximum {
  std::size_t owner = 0;
  PrecedenceFamily family = PrecedenceFamily::DelayPredecessor;
  int variant = 1;
  std::size_t entry = 0;
  double maximum = 0.0;
};

// A link in a planner's words that holds only while `leaf` spans no children
// that the solver places: it follows that activity's start, or bounds it by a
// maximum lag. `type` is the link's PlannerLinkType; the link is `owner`'s
// link to `other`.
struct ModelLeafStartLink {
  std::size_t leaf = 0;
  std::size_t owner = 0;
  std::size_t other = 0;
  std::uint8_t type = 0;
  bool bounded = false;
};

// The hard date constraints of an activity, in the model's words.
enum class DateConstraintKind {
  StartNoEarlierThan,
  StartNoLaterThan,
  FinishNoEarlierThan,
  FinishNoLaterThan,
  MustStartOn,
  MustFinishOn
};

// One date constraint: a time in time units from the plan's start, or a date
// that becomes one once the plan's start date is known.
struct ModelDateConstraint {
  std::size_t activity = 0;
  DateConstraintKind kind = DateConstraintKind::StartNoEarlierThan;
  double time = 0.0;
  // The date as the model writes it ("2027-03-09", "2027-03-09T17:00"), and
  // the JSON path of its field; both empty for a time.
  std::string date;
  std::string path;
};

// A record that states `owner`'s SF link to `other` without a maximum
// through a fixed duration: the owner's start-start record of the other
// through the owner's duration (`throughOwner`), or its end-end record
// through the other's.
struct ModelDurationStartFinish {
  std::size_t owner = 0;
  std::size_t other = 0;
  bool throughOwner = true;

  auto operator<=>(const ModelDurationStartFinish&) const = default;
};

// The answer of one precedence query of an activity.
struct ModelQuery {
  PrecedenceFamily family = PrecedenceFamily::Predecessor;
  int variant = 1;
  // Held by the model description, as every list of it.
  std::span<const ModelRelatedActivity> entries;
};

struct ModelActivity {
  static constexpr std::size_t noParent = static_cast<std::size_t>(-1);

  std::string id;
  std::string name;
  double duration = 0.0;
  double durationType5 = 0.0;
  double durationType7 = 0.0;
  double lowerBound = 0.0;
  // The initial start of every time group, under both flags.
  double start = 0.0;
  bool expanded = true;
  std::size_t parent = noParent;
  // Held by the model description, which sets them.
  std::span<const std::size_t> children;
  std::span<const ModelQuery> queries;
};

// The activities of a model: a big model's list lies on huge pages, which
// take one page fault per 2 MiB as it is filled.
using ModelActivityList = std::vector<ModelActivity, ORXHugePageAllocator<ModelActivity>>;

// The activities with their lists: the child lists and query answers of all
// activities lie in one piece each, so that a big model takes no allocation
// per activity. A copy holds lists of its own.
class ModelDescription {
 public:
  ModelDescription() = default;
  ModelDescription(const ModelDescription& other);
  ModelDescription& operator=(const ModelDescription& other);
  ModelDescription(ModelDescription&&) noexcept = default;
  ModelDescription& operator=(ModelDescription&&) noexcept = default;
  ~ModelDescription() = default;

  // Gives every activity its children: the activities that name it as their
  // parent, in the order of the list (which pre-order makes theirs).
  void SetChildrenFromParents();

  // Makes room for `count` more query answers.
  void ReserveAnswers(std::size_t count);
  // Appends `answer` to the query of `family` and `variant` of activity
  // `owner`, which it adds after the owner's last query unless that one is
  // of the same kind. The answers of one owner come one after the other,
  // grouped by query, before those of the next.
  void AppendAnswer(std::size_t owner, PrecedenceFamily family, int variant, const ModelRelatedActivity& answer);
  // The entries of `query`, a query of this description, to change in place
  // (their delays, for one).
  std::span<ModelRelatedActivity> EntriesToChange(const ModelQuery& query) {
    if (query.entries.empty()) return {};
    return {_entries.data() + (query.entries.data() - _entries.data()), query.entries.size()};
  }

  // The preference "TimeDisplayed" to create before solving, when given.
  std::optional<int> timeDisplayed;
  ModelActivityList activities;
  // Whether the model gives inputs that only a risk run reads (uncertain
  // durations, correlations, risk events).
  bool hasRiskInputs = false;
  // Facts about the input that the user should hear once (for instance
  // that its resources are ignored); not errors.
  std::vector<std::string> notes;
  // The activities, in ascending order, whose fixed duration a link in a
  // planner's words is stated through: their durations must stay as read.
  std::vector<std::size_t> linkedDurations;
  std::vector<ModelLagMaximum> lagMaxima;
  // The records that state an SF link turned round, as (A, B): A's delay
  // precedence of B holds B's SF link to A, its lag range [-maxLag, -lag]
  // being A's start minus B's end. A message may name it as the link.
  std::vector<std::pair<std::size_t, std::size_t>> startFinishRecords;
  // The records that state SF links through a fixed duration, in ascending
  // order. A message may name them as the link.
  std::vector<ModelDurationStartFinish> durationStartFinishRecords;
  // The activities' own deadlines, (activity, deadline) in ascending order of
  // activity: soft, they bound late dates only.
  std::vector<std::pair<std::size_t, double>> deadlines;
  // The activities to place as late as possible, in ascending order.
  std::vector<std::size_t> lateActivities;
  // The activities' hard date constraints, in ascending order of activity.
  std::vector<ModelDateConstraint> dateConstraints;
  // The links that an edit giving their leaf children would break.
  std::vector<ModelLeafStartLink> leafStartLinks;
  // Calendars and the plan's start; `time.given` is false for a model
  // without them.
  ModelTimeSettings time;

 private:
  template <class T>
  using Store = std::vector<T, ORXHugePageAllocator<T>>;

  // Points every list of the activities and queries at these stores, at
  // the places they held in the stores of `other`.
  void TakeListPlaces(const ModelDescription& other);
  // Moves the stores of answers to larger ones of room for `count` each.
  void GrowAnswerStores(std::size_t count);

  Store<std::size_t> _children;
  Store<ModelQuery> _queries;
  Store<ModelRelatedActivity> _entries;
  std::size_t _lastOwner = ModelActivity::noParent;
};
