// Links in a planner's words (finish-start, start-start, finish-finish and
// start-finish, each with a minimum lag and an optional maximum) stated as
// the relation records the solver holds, exactly or not at all.
//
// For a link of B (the activity that states it) to A, with the lag range
// [lag, maxLag] of B's point minus A's point:
//   FS  end A -> start B   B's delay precedence of A
//   SS  start A -> start B B's start-start link of A
//   FF  end A -> end B     B's end-end link of A
//   SF  end B - start A    A's delay precedence of B with the range
//                          [-maxLag, -lag] when there is a maximum; else
//                          through a fixed duration: B's start-start link of
//                          A with lag - duration(B), or B's end-end link of A
//                          with lag - duration(A); refused when neither
//                          activity has one fixed duration.
// Links on the same record are one range, their intersection. A range is
// written as a record: at least the lag (mode 0), exactly (mode 2), between
// 0 and the maximum (mode 1), or at least the lag with a maximum lag; a plain
// finish-start link of lag 0 is a precedence.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "ModelDescription.h"

enum class PlannerLinkType { FinishStart, StartStart, FinishFinish, StartFinish };

// One link as the model states it, its ids resolved.
struct PlannerLink {
  // The activity that states the link (the later one) and the one it names.
  std::size_t owner = 0;
  std::size_t other = 0;
  PlannerLinkType type = PlannerLinkType::FinishStart;
  double lag = 0.0;
  double maxLag = std::numeric_limits<double>::infinity();
  // The JSON path of the link, for messages.
  std::string path;
  // The calendar its lag counts in, when the model has calendars.
  std::string lagCalendar;
};

// A query answer entry to append: the owner's query of `family` and
// `variant`, with `rank` its place among the owner's queries.
struct PlannedAnswer {
  std::size_t owner = 0;
  int rank = 0;
  PrecedenceFamily family = PrecedenceFamily::Predecessor;
  int variant = 1;
  ModelRelatedActivity entry;
  double maximum = std::numeric_limits<double>::infinity();
  // The calendar the lag counts in, or empty for the owner's.
  std::string lagCalendar;
};

// The record lists of a unit solver that links fill.
enum class PlannerRecordList { Precedence, StartStart, EndEnd, DelayPrecedence };

// One record that states a link: held by the activity that states the link
// and naming the other one, or the other way round when `reversed`.
struct PlannerLinkRecord {
  bool reversed = false;
  PlannerRecordList list = PlannerRecordList::Precedence;
  double delay = 0.0;
  int mode = 0;
  double maximum = std::numeric_limits<double>::infinity();
};

// Why a link of `type` cannot hold exactly at the start of a summary (an
// activity that spans its children), or empty. The solver holds a summary's
// start as a point of its own that its children only follow, while the start
// shown is that of its earliest child, which may lie later: a link may follow
// such a start only as the later point, and only with a minimum lag.
// `laterIsSummary` is said of the activity that states the link, `earlierIs
// Summary` of the one it names; `bounded` when the link has a maximum lag.
std::string SummaryStartConflict(PlannerLinkType type, bool bounded, bool laterIsSummary, bool earlierIsSummary);

// The links of `links` that hold only while one of their activities spans no
// children (see SummaryStartConflict), for the what-if edits to keep so.
std::vector<ModelLeafStartLink> LeafStartLinks(const std::vector<PlannerLink>& links);

// The record that states a link of `type` with the lag range [lag, maxLag]
// without relying on a duration; false for an SF link without a maximum,
// which holds exactly only through a fixed duration.
bool RecordOfLink(PlannerLinkType type, double lag, double maxLag, PlannerLinkRecord& record);

// Adds to `answers` the records that state `links` exactly, after checking
// that none of them takes a record that `answers` already hold (the fields
// in the design's words). The named fields' ranks are 0 (precedences) to 3
// (delay precedences). Records of the root or of an activity to itself go
// in as precedences, which the solver ignores and the model's notes name.
// False with `error` (after `fileName: `) when a link cannot be stated
// exactly or links contradict each other; `durationHolders` gets the
// activities whose fixed duration a record relies on.
// `startFinishRecords` gets the records, (holder, named), that state SF links
// turned round, and `durationStartFinish` (when given) those that state them
// through a fixed duration.
bool StatePlannerLinks(const ModelDescription& model, const std::vector<PlannerLink>& links,
                       std::vector<PlannedAnswer>& answers, std::vector<std::size_t>& durationHolders,
                       std::vector<std::pair<std::size_t, std::size_t>>& startFinishRecords,
                       const std::string& fileName, std::string& error,
                       std::vector<ModelDurationStartFinish>* durationStartFinish = nullptr);
