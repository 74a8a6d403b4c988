// The what-if session: edits of the kept network, solved again and again,
// against hand-worked times and against fresh solves of edited plans.
#include <gtest/gtest.h>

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
