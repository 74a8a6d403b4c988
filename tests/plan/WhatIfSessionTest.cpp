// The what-if session: edits of the kept network, solved again and again,
// against hand-worked times and against fresh solves of edited plans.
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "VKTTimeSolver/Plan.h"
#include "VKTTimeSolver/Schedule.h"
#include "VKTTimeSolver/WhatIf.h"

namespace {

using vkt::TimeType;

vkt::Activity Leaf(const std::string& id, double duration) {
  vkt::Activity activity;
  activity.id = id;
  activity.duration = duration;
  return activity;
}

vkt::Link After(const std::string& predecessor, const std::string& successor) {
  vkt::Link link;
  link.predecessor = predecessor;
  link.successor = successor;
  return link;
}

// A 3 -> B 2 -> C 1, and D 4 alone.
vkt::Plan Chain() {
  vkt::Plan plan("Project");
  plan.AddActivity(Leaf("A", 3)).AddActivity(Leaf("B", 2)).AddActivity(Leaf("C", 1)).AddActivity(Leaf("D", 4));
  plan.AddLink(After("A", "B")).AddLink(After("B", "C"));
  return plan;
}

double EarlyStart(const vkt::Schedule& schedule, const std::string& id) {
  return schedule.Times(TimeType::Type11, id).earlyStart.value_or(-1.0);
}

TEST(WhatIfSession, EditsTakeEffectInOrderAndLeaveThePlanAlone) {
  const vkt::Plan plan = Chain();
  vkt::WhatIfSession session(plan);
  EXPECT_EQ(EarlyStart(session.Solve(), "C"), 5.0);
  session.SetDuration("A", 5);
  EXPECT_EQ(EarlyStart(session.Solve(), "C"), 7.0);
  session.AddLink(After("D", "C"));
  EXPECT_EQ(EarlyStart(session.Solve(), "C"), 7.0);
  session.RemoveLink("A", "B", vkt::LinkType::FinishToStart);
  // B now starts at 0: C waits for D (0 to 4) and B (0 to 2).
  const vkt::Schedule edited = session.Solve();
  EXPECT_EQ(edited.Notes(), std::vector<std::string>{}) << "a removed precedence needs no note of the delay kind";
  EXPECT_EQ(EarlyStart(edited, "B"), 0.0);
  EXPECT_EQ(EarlyStart(edited, "C"), 4.0);
  const std::string fake = session.AddFake("Project", 10);
  EXPECT_EQ(fake, "fake-1");
  const vkt::Schedule withFake = session.Solve();
  EXPECT_TRUE(withFake.Activities()[withFake.Row(fake)].fake);
  EXPECT_EQ(withFake.Times(TimeType::Type11, "Project").earlyEnd, 10.0);
  EXPECT_EQ(EarlyStart(vkt::Solve(plan), "C"), 5.0);
}

TEST(WhatIfSession, RefusedEditsThrowTheToolsMessageAndChangeNothing) {
  vkt::WhatIfSession session(Chain());
  EXPECT_THROW(session.SetDuration("nobody", 1), vkt::Error);
  try {
    session.SetDuration("A", -1);
    ADD_FAILURE() << "no exception";
  } catch (const vkt::Error& error) {
    EXPECT_EQ(std::string(error.what()), "--set-duration A=-1: expected ID=DURATION with a number >= 0 as DURATION");
  }
  EXPECT_EQ(EarlyStart(session.Solve(), "C"), 5.0);
}

// A link added in a session means what the same link of the plan means:
// A 3 (no earlier than 1) and B 2 (no earlier than `bLower`), unlinked, then
// one link from A to B; starts worked by hand.
TEST(WhatIfSession, LinksOfEveryTypeMeanWhatThePlansLinksMean) {
  struct Case {
    vkt::LinkType type;
    double lag;
    std::optional<double> maxLag;
    double bLower;
    double aStart;
    double bStart;
  };
  using T = vkt::LinkType;
  const Case cases[] = {
      {T::FinishToStart, 0, {}, 2, 1, 4},
      {T::FinishToStart, 2, {}, 2, 1, 6},
      {T::FinishToStart, -1, {}, 2, 1, 3},  // a lead
      {T::FinishToStart, 0, 1, 6, 2, 6},    // B at 6 pulls A's end to 5 at the latest gap of 1
      {T::StartToStart, 0, {}, 2, 1, 2},    // B follows A; A is not held at B's start
      {T::StartToStart, 2, {}, 2, 1, 3},
      {T::StartToStart, 1, 3, 6, 3, 6},
      {T::FinishToFinish, 1, {}, 2, 1, 3},
      {T::FinishToFinish, 0, 0, 4, 3, 4},  // exact: ends together, A pulled to B's end 6
      {T::StartToFinish, 1, 2, 2, 2, 2},   // B ends at 4, at most 2 after A starts
      {T::StartToFinish, 5, 5, 0, 1, 4},   // B ends exactly 5 after A starts
  };
  for (const Case& row : cases) {
    vkt::Plan plan("Project");
    vkt::Activity a = Leaf("A", 3);
    a.lowerBound = 1;
    vkt::Activity b = Leaf("B", 2);
    b.lowerBound = row.bLower;
    plan.AddActivity(a).AddActivity(b);
    vkt::Link link = After("A", "B");
    link.type = row.type;
    link.lag = row.lag;
    link.maxLag = row.maxLag;
    SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(row.type) << " lag " << row.lag << " max "
                                    << row.maxLag.value_or(-1) << " B from " << row.bLower);
    vkt::WhatIfSession session(plan);
    session.AddLink(link);
    const vkt::Schedule edited = session.Solve();
    EXPECT_EQ(edited.Warning(), "");
    EXPECT_EQ(EarlyStart(edited, "A"), row.aStart);
    EXPECT_EQ(EarlyStart(edited, "B"), row.bStart);
    plan.AddLink(link);
    const vkt::Schedule planned = vkt::Solve(plan);
    EXPECT_EQ(EarlyStart(planned, "A"), row.aStart);
    EXPECT_EQ(EarlyStart(planned, "B"), row.bStart);
  }
}

TEST(WhatIfSession, LinksTheNetworkCannotHoldAsMeantAreRefused) {
  vkt::WhatIfSession session(Chain());
  vkt::Link startFinish = After("A", "D");
  startFinish.type = vkt::LinkType::StartToFinish;
  EXPECT_THROW(session.AddLink(startFinish), vkt::Error) << "an edit cannot rely on a duration for an SF link";
  vkt::Link inverted = After("A", "D");
  inverted.lag = 2;
  inverted.maxLag = 1;
  EXPECT_THROW(session.AddLink(inverted), vkt::Error);
  // A lag of 4 takes the delay record beside the plan's precedence, as it
  // would in the plan; a second link on that record would keep the first's lags.
  vkt::Link lagged = After("A", "B");
  lagged.lag = 4;
  session.AddLink(lagged);
  lagged.lag = 1;
  EXPECT_THROW(session.AddLink(lagged), vkt::Error);
  EXPECT_EQ(EarlyStart(session.Solve(), "C"), 9.0);
}

// The network refuses an edit that the checks let through; fakes made
// before and after it keep their labels.
TEST(WhatIfSession, AnEditTheNetworkRefusesLeavesLaterEditsResolvingAsBefore) {
  vkt::WhatIfSession session(Chain());
  EXPECT_EQ(session.AddFake("Project", 1), "fake-1");
  vkt::Link link = After("fake-1", "D");
  link.lag = 1;
  session.AddLink(link);
  EXPECT_THROW(session.AddLink(link), vkt::Error);
  EXPECT_EQ(session.AddFake("Project", 2), "fake-2");
  session.SetDuration("fake-2", 9);
  const vkt::Schedule edited = session.Solve();
  EXPECT_EQ(EarlyStart(edited, "D"), 2.0);
  EXPECT_EQ(edited.Times(TimeType::Type11, "Project").earlyEnd, 9.0);
}

// Names are taken whole: a comma in one is no separator of the edit.
TEST(WhatIfSession, NamesWithCommasAreEditedLikeAnyOther) {
  vkt::Plan plan("Project");
  vkt::Activity group = Leaf("walls, north", 0);
  plan.AddActivity(group).AddActivity(Leaf("pour, slab", 3)).AddActivity(Leaf("frame=1", 2));
  vkt::Activity inside = Leaf("brick, red", 4);
  inside.parent = "walls, north";
  plan.AddActivity(inside);
  vkt::WhatIfSession session(plan);
  session.AddLink(After("pour, slab", "brick, red"));
  session.SetDuration("frame=1", 5);
  session.Move("frame=1", "Project", "walls, north");
  const std::string fake = session.AddFake("walls, north", 1);
  vkt::Link afterFake = After(fake, "frame=1");
  session.AddLink(afterFake);
  const vkt::Schedule edited = session.Solve();
  EXPECT_EQ(edited.Notes(), std::vector<std::string>{});
  EXPECT_EQ(EarlyStart(edited, "brick, red"), 3.0);
  EXPECT_EQ(EarlyStart(edited, "frame=1"), 1.0);
  EXPECT_EQ(edited.Times(TimeType::Type11, "walls, north").earlyEnd, 7.0);
  session.RemoveLink("pour, slab", "brick, red", vkt::LinkType::FinishToStart);
  EXPECT_EQ(EarlyStart(session.Solve(), "brick, red"), 0.0);
}

TEST(WhatIfSession, ManyDurationEditsMatchFreshSolvesOfTheEditedPlan) {
  std::mt19937 random(7);
  vkt::Plan plan("Project");
  const int count = 30;
  for (int index = 1; index <= count; ++index) plan.AddActivity(Leaf("a" + std::to_string(index), index % 5 + 1));
  for (int index = 2; index <= count; ++index) {
    const int from = std::uniform_int_distribution<int>(1, index - 1)(random);
    plan.AddLink(After("a" + std::to_string(from), "a" + std::to_string(index)));
  }
  vkt::WhatIfSession session(plan);
  std::vector<double> durations;
  for (const vkt::Activity& activity : plan.Activities()) durations.push_back(activity.duration);
  for (int edit = 0; edit < 20; ++edit) {
    const int index = std::uniform_int_distribution<int>(1, count)(random);
    const double duration = std::uniform_int_distribution<int>(0, 12)(random) / 2.0;
    session.SetDuration("a" + std::to_string(index), duration);
    durations[index] = duration;
    vkt::Plan edited("Project");
    for (int other = 1; other <= count; ++other)
      edited.AddActivity(Leaf("a" + std::to_string(other), durations[other]));
    for (const vkt::Link& link : plan.Links()) edited.AddLink(link);
    const vkt::Schedule kept = session.Solve();
    const vkt::Schedule fresh = vkt::Solve(edited);
    const vkt::TimeColumns& keptColumns = kept.Columns(TimeType::Type11);
    const vkt::TimeColumns& freshColumns = fresh.Columns(TimeType::Type11);
    ASSERT_EQ(keptColumns.earlyStart, freshColumns.earlyStart) << "edit " << edit;
    ASSERT_EQ(keptColumns.totalFloat, freshColumns.totalFloat) << "edit " << edit;
  }
}

}  // namespace
