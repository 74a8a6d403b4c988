// The value-type API: hand-worked schedules, faults as exceptions, and the
// same figures as the component interface on random plans, bit for bit.
#include <gtest/gtest.h>

#include <random>

#include "ActivityTreeBuilder.h"
#include "ORXHandle.h"
#include "VKTModelTimeSolver.h"
#include "VKTScheduleFloat.h"
#include "VKTTimeSolver/Plan.h"
#include "VKTTimeSolver/Schedule.h"
#include "VKTTimeSolver/WhatIf.h"

namespace {

using vkt::LinkType;
using vkt::TimeType;

// An empty parent puts the activity directly under the plan's root.
vkt::Activity Leaf(const std::string& id, double duration, const std::string& parent = "") {
  vkt::Activity activity;
  activity.id = id;
  activity.duration = duration;
  activity.parent = parent;
  return activity;
}

// The defaults give a plain precedence: the successor starts at or after the predecessor's end,
// with no upper limit on the gap.
vkt::Link LinkOf(const std::string& predecessor, const std::string& successor, LinkType type = LinkType::FinishToStart,
                 double lag = 0.0, std::optional<double> maxLag = std::nullopt) {
  vkt::Link link;
  link.predecessor = predecessor;
  link.successor = successor;
  link.type = type;
  link.lag = lag;
  link.maxLag = maxLag;
  return link;
}

// A 3 -> B 2; C 4 starts 1 after A starts; D 1 ends with C or later; E 1 after A.
vkt::Plan SmallPlan() {
  vkt::Plan plan("Project");
  plan.AddActivity(Leaf("A", 3)).AddActivity(Leaf("B", 2)).AddActivity(Leaf("C", 4));
  plan.AddActivity(Leaf("D", 1)).AddActivity(Leaf("E", 1));
  plan.AddLink(LinkOf("A", "B")).AddLink(LinkOf("A", "C", LinkType::StartToStart, 1.0));
  plan.AddLink(LinkOf("C", "D", LinkType::FinishToFinish)).AddLink(LinkOf("A", "E"));
  return plan;
}

// One hand-worked row. A test may list just the activities it is about, as ExpectTimes looks each
// one up by its id.
struct Expected {
  const char* id;
  double earlyStart, earlyEnd, lateStart, lateEnd, totalFloat;
  bool critical;
};

void ExpectTimes(const vkt::Schedule& schedule, const std::vector<Expected>& rows) {
  for (const Expected& row : rows) {
    SCOPED_TRACE(row.id);
    const vkt::ActivityTimes times = schedule.Times(TimeType::Type11, row.id);
    // The comparison is exact, which suits the hand-worked figures since they are small whole
    // numbers. The schedule's time is optional, and an empty one compares unequal to any number,
    // so a missing time fails here without throwing.
    EXPECT_EQ(times.earlyStart, row.earlyStart);
    EXPECT_EQ(times.earlyEnd, row.earlyEnd);
    EXPECT_EQ(times.lateStart, row.lateStart);
    EXPECT_EQ(times.lateEnd, row.lateEnd);
    EXPECT_EQ(times.totalFloat, row.totalFloat);
    EXPECT_EQ(times.critical, row.critical);
  }
}

// A runs [0, 3], so B runs [3, 5] and E [3, 4]. C starts 1 after A's start and runs [1, 5]. D may
// not end before C, which puts it at [4, 5], and the project ends at 5.
TEST(PlanSolve, EarlyAndLateDatesOfEachLinkTypeAsWorkedByHand) {
  const vkt::Schedule schedule = vkt::Solve(SmallPlan());
  EXPECT_EQ(schedule.Warning(), "");
  // With default options only the one displayed time type is solved.
  EXPECT_EQ(schedule.TimeTypes(), std::vector<TimeType>{TimeType::Type11});
  ASSERT_EQ(schedule.Activities().size(), 6u);
  EXPECT_EQ(schedule.Activities()[0].id, "Project");
  // A parent is given as an index into Activities(), where 0 is the root.
  EXPECT_EQ(schedule.Activities()[3].parent, std::optional<std::size_t>(0));
  // E may slip to the project's end at 5; the rest is one critical chain.
  ExpectTimes(schedule, {{"Project", 0, 5, 0, 5, 0, true},
                         {"A", 0, 3, 0, 3, 0, true},
                         {"B", 3, 5, 3, 5, 0, true},
                         {"C", 1, 5, 1, 5, 0, true},
                         {"D", 4, 5, 4, 5, 0, true},
                         {"E", 3, 4, 4, 5, 1, false}});
}

// The latest end moves from 5 to 8, so late dates and floats grow by 3: A's late dates go from [0,
// 3] to [3, 6] and E's float from 1 to 4. Nothing has a float of 0 any more, so none of these rows
// is critical.
TEST(PlanSolve, DeadlineMovesTheLateDatesOnly) {
  vkt::SolveOptions options;
  options.deadline = 8.0;
  const vkt::Schedule schedule = vkt::Solve(SmallPlan(), options);
  ExpectTimes(schedule, {{"Project", 0, 5, 3, 8, 3, false}, {"A", 0, 3, 3, 6, 3, false}, {"E", 3, 4, 7, 8, 4, false}});
}

TEST(PlanSolve, AllTypesAndTheDisplayedTypeChooseTheTimeTypes) {
  vkt::SolveOptions all;
  all.allTypes = true;
  EXPECT_EQ(vkt::Solve(SmallPlan(), all).TimeTypes().size(), 14u);
  vkt::SolveOptions fifth;
  fifth.displayed = vkt::DisplayedType::Type5;
  vkt::Plan plan = SmallPlan();
  vkt::Activity longer = Leaf("F", 1);
  // F has length 1 in general but 6 for type 5, so an early end of 6 shows which of the two
  // durations the solve used.
  longer.durationType5 = 6;
  plan.AddActivity(longer);
  const vkt::Schedule schedule = vkt::Solve(plan, fifth);
  ASSERT_EQ(schedule.TimeTypes(), std::vector<TimeType>{TimeType::Type12});
  EXPECT_EQ(schedule.Times(TimeType::Type12, "F").earlyEnd, 6.0);
  // Asking for a time type that was not solved is an error, not an empty result.
  EXPECT_THROW(schedule.Columns(TimeType::Type11), vkt::Error);
}

// Egg and Hen must each start after the other ends, which no times can satisfy. Solve still
// returns a schedule: it is marked as failed, carries the warning and the two activities, and
// leaves their times empty.
TEST(PlanSolve, AnEndlessLoopIsAWarningThatNamesItsActivities) {
  vkt::Plan plan("Loop");
  plan.AddActivity(Leaf("Egg", 1)).AddActivity(Leaf("Hen", 1));
  plan.AddLink(LinkOf("Egg", "Hen")).AddLink(LinkOf("Hen", "Egg"));
  const vkt::Schedule schedule = vkt::Solve(plan);
  EXPECT_TRUE(schedule.Failed());
  EXPECT_NE(schedule.Warning(), "");
  EXPECT_EQ(schedule.LoopActivities().size(), 2u);
  EXPECT_FALSE(schedule.Times(TimeType::Type11, "Egg").earlyStart.has_value());
}

// Solve is never called here: the plan must refuse each fault in the very call that brings it in.
TEST(PlanSolve, FaultsOfABuiltPlanThrowWithTheirReason) {
  const struct {
    const char* name;
    // The lambdas capture nothing, so they convert to plain function pointers and the table needs
    // no wrapper type.
    void (*build)(vkt::Plan&);
    const char* reason;
  } cases[] = {
      {"duplicate id", [](vkt::Plan& plan) { plan.AddActivity(Leaf("A", 1)); }, "used already"},
      {"parent unknown", [](vkt::Plan& plan) { plan.AddActivity(Leaf("X", 1, "nobody")); }, "nobody"},
      {"negative duration", [](vkt::Plan& plan) { plan.AddActivity(Leaf("X", -1)); }, ">= 0"},
      {"link to nobody", [](vkt::Plan& plan) { plan.AddLink(LinkOf("A", "nobody")); }, "no activity nobody"},
      {"start to finish", [](vkt::Plan& plan) { plan.AddLink(LinkOf("A", "B", LinkType::StartToFinish)); },
       "start-to-finish"},
      {"lag range", [](vkt::Plan& plan) { plan.AddLink(LinkOf("A", "B", LinkType::FinishToStart, 2, 1)); },
       "below the lag"},
      {"bad date", [](vkt::Plan& plan) { plan.SetStartDate("2027-13-01"); }, "2027-13-01"},
  };
  for (const auto& fault : cases) {
    SCOPED_TRACE(fault.name);
    // Each fault gets a fresh plan, so an earlier case cannot cause the exception of a later one.
    vkt::Plan plan = SmallPlan();
    try {
      fault.build(plan);
      ADD_FAILURE() << "no exception";
    } catch (const vkt::Error& error) {
      EXPECT_NE(std::string(error.what()).find(fault.reason), std::string::npos) << error.what();
    }
  }
}

TEST(PlanSolve, LinksReadBackInAPlannersWords) {
  vkt::Plan plan = SmallPlan();
  plan.AddLink(LinkOf("B", "E", LinkType::FinishToStart, 0, 2)).AddLink(LinkOf("B", "D", LinkType::StartToStart, 3, 3));
  const std::vector<vkt::Link> links = plan.Links();
  // Links come back in the order they were added. The small plan has four, so the two new ones
  // stand at indexes 4 and 5.
  ASSERT_EQ(links.size(), 6u);
  EXPECT_EQ(links[1].type, LinkType::StartToStart);
  EXPECT_EQ(links[1].lag, 1.0);
  EXPECT_EQ(links[4].maxLag, std::optional<double>(2.0));
  EXPECT_EQ(links[5].lag, 3.0);
  EXPECT_EQ(links[5].maxLag, std::optional<double>(3.0));
  for (const vkt::Link& link : links) EXPECT_EQ(link.query, "");
}

TEST(PlanSolve, LagRangesAndStartToFinishLinksHoldAsWorkedByHand) {
  // A 3 at [0, 3]; B 2 starts 1 to 4 after A ends: [4, 6]; C 1 starts 6
  // after A ends, [9, 10], and ends 0 to 5 after B ends, which 4 keeps.
  vkt::Plan plan("Project");
  plan.AddActivity(Leaf("A", 3)).AddActivity(Leaf("B", 2)).AddActivity(Leaf("C", 1)).AddActivity(Leaf("D", 2));
  plan.AddLink(LinkOf("A", "B", LinkType::FinishToStart, 1, 4));
  plan.AddLink(LinkOf("A", "C", LinkType::FinishToStart, 6));
  plan.AddLink(LinkOf("B", "C", LinkType::FinishToFinish, 0, 5));
  // D's end lies 1 to 2 after C's start: C starts at 9, so D ends at 10 at the earliest.
  plan.AddLink(LinkOf("C", "D", LinkType::StartToFinish, 1, 2));
  const vkt::Schedule schedule = vkt::Solve(plan);
  ASSERT_EQ(schedule.Warning(), "");
  EXPECT_EQ(schedule.Times(TimeType::Type11, "B").earlyStart, 4.0);
  EXPECT_EQ(schedule.Times(TimeType::Type11, "C").earlyStart, 9.0);
  // D lasts 2, so ending at 10 means that it starts at 8, before its predecessor C does.
  EXPECT_EQ(schedule.Times(TimeType::Type11, "D").earlyEnd, 10.0);
  const std::vector<vkt::Link> links = plan.Links();
  EXPECT_EQ(links[0].maxLag, std::optional<double>(4.0));
  // The link must come back as it was given, from C to D, and not turned round into an equivalent
  // one.
  EXPECT_EQ(links[3].type, LinkType::StartToFinish);
  EXPECT_EQ(links[3].predecessor, "C");
  EXPECT_EQ(links[3].lag, 1.0);
  EXPECT_EQ(links[3].maxLag, std::optional<double>(2.0));
}

// A random plan of `count` activities under random parents with random
// links between activities of which neither holds the other, given both as
// a value plan and as a reference tree.
struct TwinPlans {
  // Both forms call their root Project, so an id found in the schedule also finds its activity in
  // the tree.
  vkt::Plan plan{"Project"};
  ActivityTree tree;
};

TwinPlans RandomTwins(std::mt19937& random, int count) {
  TwinPlans twins;
  ActivityTreeBuilder builder("Project");
  // Entry i is the parent of activity a followed by i. Entry 0 is the root, whose -1 marks that
  // nothing holds it.
  std::vector<int> parents{-1};
  std::uniform_real_distribution<double> duration(0.0, 10.0);
  for (int index = 1; index <= count; ++index) {
    // A third of the activities go under an earlier one.
    const bool nested = index > 1 && std::uniform_int_distribution<int>(0, 2)(random) == 0;
    // The parent is drawn from lower numbers only, so it is already in both forms when its child
    // is added.
    const int parent = nested ? std::uniform_int_distribution<int>(1, index - 1)(random) : 0;
    const std::string id = "a" + std::to_string(index);
    const std::string parentId = parent == 0 ? "" : "a" + std::to_string(parent);
    // Lengths are rounded to quarters, which a double holds exactly: 3.37 becomes 13.48, then 13,
    // then 3.25.
    const double length = std::round(duration(random) * 4) / 4;
    twins.plan.AddActivity(Leaf(id, length, parentId));
    // The plan takes an empty parent for the root, while the builder is given the root by name.
    builder.Child(id, length, parentId.empty() ? "Project" : parentId);
    parents.push_back(parent);
  }
  const auto holds = [&](int ancestor, int node) {
    // The walk climbs from the node through its parents and stops at the root, 0. It tests the
    // node itself first, so an activity counts as holding itself.
    for (int at = node; at > 0; at = parents[at]) {
      if (at == ancestor) return true;
    }
    return false;
  };
  std::uniform_int_distribution<int> pick(1, count);
  // A pair that is skipped is not drawn again, so count / 2 is the most links a plan can get.
  for (int link = 0; link < count / 2; ++link) {
    int from = pick(random);
    int to = pick(random);
    // Every link runs from the lower to the higher number, so the links' directions alone form no
    // cycle. Nesting and maximum lags can still make a plan unsolvable, which the caller allows
    // for.
    if (from > to) std::swap(from, to);
    if (from == to || holds(from, to) || holds(to, from)) continue;
    const std::string a = "a" + std::to_string(from);
    const std::string b = "a" + std::to_string(to);
    const double lag = std::uniform_int_distribution<int>(0, 3)(random);
    // Of ten outcomes, three give a plain precedence, two a delayed one, two a start-to-start
    // minimum, one an exact finish-to-finish lag and two a start-to-start range.
    switch (std::uniform_int_distribution<int>(0, 9)(random)) {
      case 0:
      case 5:
      case 6:
        twins.plan.AddLink(LinkOf(a, b));
        builder.Precedence(a, b);
        break;
      case 1:
      case 7:
        twins.plan.AddLink(LinkOf(a, b, LinkType::FinishToStart, lag + 1));
        // The two calls in each case must mean the same link. Here 0 as the builder's last
        // argument goes with a lag that has no maximum.
        builder.DelayPrecedence(a, b, lag + 1, 0);
        break;
      case 2:
      case 8:
        twins.plan.AddLink(LinkOf(a, b, LinkType::StartToStart, lag));
        builder.StartStart(a, b, lag, 0);
        break;
      case 3:
        twins.plan.AddLink(LinkOf(a, b, LinkType::FinishToFinish, lag, lag));
        // An equal lag and maximum fix the distance, which the builder is told by 2.
        builder.EndEnd(a, b, lag, 2);
        break;
      default:
        // The range starts at 0 and the builder's value is its upper end, marked by 1: a drawn lag
        // of 2 lets b start 0 to 4 after a starts.
        twins.plan.AddLink(LinkOf(a, b, LinkType::StartToStart, 0, lag + 2));
        builder.StartStart(a, b, lag + 2, 1);
        break;
    }
  }
  twins.tree = builder.Build();
  return twins;
}

TEST(PlanSolve, RandomPlansGiveTheComponentInterfacesFiguresBitForBit) {
  std::mt19937 random(27);
  int warned = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    // The plans grow with the round, from 5 activities to 44.
    TwinPlans twins = RandomTwins(random, 5 + round);
    const vkt::Schedule schedule = vkt::Solve(twins.plan);

    // The component path: the float's network linked before the solve, as the tool does.
    ORXHandle<VKTScheduleFloat> figures(new VKTScheduleFloat(twins.tree.Handle("Project")));
    // The handle keeps its own reference, so the one that came with new is given back at once; the
    // solver below is treated the same way.
    figures->Release();
    ORXHandle<VKTModelTimeSolver> solver(new VKTModelTimeSolver());
    solver->Release();
    ORXUnicodeString warnings;
    solver->FullSolve(twins.tree.Handle("Project"), warnings, 1, 4);
    // Both paths must agree on whether a plan solves; the texts of their warnings are not
    // compared.
    ASSERT_EQ(warnings.IsEmpty(), schedule.Warning().empty()) << schedule.Warning();
    if (!warnings.IsEmpty()) {
      ++warned;
      continue;
    }
    ASSERT_TRUE(SUCCEEDED(figures->Compute(11)));
    for (const vkt::ScheduledActivity& activity : schedule.Activities()) {
      SCOPED_TRACE(activity.id);
      ReferenceActivity* reference = twins.tree[activity.id];
      const vkt::ActivityTimes times = schedule.Times(TimeType::Type11, activity.id);
      const double start = reference->GetStartTime(3, 0);
      EXPECT_EQ(times.earlyStart, start);
      // The end is formed by the same addition of start and duration, so that even its rounding
      // can be compared exactly.
      EXPECT_EQ(times.earlyEnd, start + reference->GetDuration(3, 0));
      VKTScheduleFloat::ActivityFloat expected;
      ASSERT_TRUE(SUCCEEDED(figures->GetActivityFloat(twins.tree.Handle(activity.id), expected)));
      EXPECT_EQ(times.lateStart, expected.lateStart);
      EXPECT_EQ(times.lateEnd, expected.lateEnd);
      EXPECT_EQ(times.totalFloat, expected.totalFloat);
      // Some activities have no free float, and the plan's side must then be empty rather than 0.
      EXPECT_EQ(times.freeFloat, expected.hasFreeFloat ? std::optional(expected.freeFloat) : std::nullopt);
      EXPECT_EQ(times.critical, expected.critical);
    }
  }
  // Most plans solve; those that do not are compared by their warning alone.
  EXPECT_LT(warned, 20);
}

}  // namespace

namespace {

TEST(PlanSolve, AnActivitysDeadlineAndALatePlacementAsWorkedByHand) {
  // E may end by 3.5 though it ends at 4 at the earliest: E and A, which it
  // follows, are half a unit late; B still has the project's end.
  const vkt::Plan late = SmallPlan();
  vkt::Plan dated("Project");
  // The new plan already has its root from the constructor, so copying starts after the old one at
  // index 0.
  for (std::size_t index = 1; index < late.Activities().size(); ++index) {
    vkt::Activity activity = late.Activities()[index];
    // The deadline gives E the late dates [2.5, 3.5] against the early [3, 4]. A must then end by
    // 2.5 although it cannot end before 3, which makes its float -0.5 too.
    if (activity.id == "E") activity.deadline = 3.5;
    dated.AddActivity(activity);
  }
  for (const vkt::Link& link : late.Links()) dated.AddLink(link);
  const vkt::Schedule schedule = vkt::Solve(dated);
  EXPECT_EQ(schedule.Times(TimeType::Type11, "E").totalFloat, -0.5);
  EXPECT_EQ(schedule.Times(TimeType::Type11, "A").totalFloat, -0.5);
  EXPECT_EQ(schedule.Times(TimeType::Type11, "B").totalFloat, 0.0);
  // Index 5 is E: the root comes first, then A to E in the order they were added.
  EXPECT_EQ(dated.Activities()[5].deadline, std::optional<double>(3.5));

  // E placed as late as possible moves by its free float of 1, to [4, 5].
  vkt::Plan placed("Project");
  for (std::size_t index = 1; index < late.Activities().size(); ++index) {
    vkt::Activity activity = late.Activities()[index];
    activity.asLateAsPossible = activity.id == "E";
    placed.AddActivity(activity);
  }
  for (const vkt::Link& link : late.Links()) placed.AddLink(link);
  EXPECT_EQ(vkt::Solve(placed).Times(TimeType::Type11, "E").earlyStart, 4.0);
  // A what-if session refuses a plan with such a placement as soon as it is constructed.
  EXPECT_THROW(vkt::WhatIfSession{placed}, vkt::Error);
}

}  // namespace
