// The latest values and slacks that the Velt manager offers beside its
// earliest values: when they can be asked for, what they are on a network
// checked by hand, and how they leave the range of times.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "ORXVeltLatestValues.h"
#include "VeltTestSupport.h"

namespace {

using namespace velt_test;

ORXVeltLatestValues& latestOf(ORXVeltManager& manager) {
  auto* latest = dynamic_cast<ORXVeltLatestValues*>(&manager);
  EXPECT_NE(latest, nullptr);
  return *latest;
}

std::int64_t latestTaskValue(const ORXVeltLatestValues& latest, const char* name, unsigned char part) {
  std::int64_t value = 0;
  EXPECT_EQ(latest.GetLatestTaskValue(name, part, value), S_OK) << name << " part " << int(part);
  return value;
}

// A top "1" holding a chain a(3) -> b(4) and a branch c(2) after a, and an
// instant m at the end of c; nothing but the top's start is bounded below.
ManagerPtr chainWithBranch() {
  ManagerPtr manager = createManager();
  for (const char* task : {"1", "a", "b", "c"}) EXPECT_EQ(manager->DeclareTask(task), S_OK);
  EXPECT_EQ(manager->DeclareInstant("m"), S_OK);
  for (const char* child : {"a", "b", "c"}) EXPECT_EQ(manager->AddChildTask("1", child), S_OK);
  EXPECT_EQ(manager->AddTemporalRelation("m", "1", ORXVeltStartToStart, atMost(0), 1, ""), S_OK);
  EXPECT_EQ(manager->AddTemporalRelation("m", "1", ORXVeltStartToEnd, atLeast(0), 1, ""), S_OK);
  EXPECT_EQ(manager->RestrictTask("1", ORXVeltTaskStart, atLeast(0), true), S_OK);
  EXPECT_EQ(manager->RestrictTask("a", ORXVeltTaskLength, exactly(3), true), S_OK);
  EXPECT_EQ(manager->RestrictTask("b", ORXVeltTaskLength, exactly(4), true), S_OK);
  EXPECT_EQ(manager->RestrictTask("c", ORXVeltTaskLength, exactly(2), true), S_OK);
  EXPECT_EQ(manager->AddTemporalRelation("a", "b", ORXVeltEndToStart, atLeast(0), 1, ""), S_OK);
  EXPECT_EQ(manager->AddTemporalRelation("a", "c", ORXVeltEndToStart, atLeast(0), 1, ""), S_OK);
  EXPECT_EQ(manager->AddTemporalRelation("c", "m", ORXVeltEndToStart, exactly(0), 1, ""), S_OK);
  return manager;
}

// Bounds on more ends join the horizon: with the top's end at most 10, c's
// end at most 6 and the instant m at most 9, c's bound binds c and a (a ends
// by 4), m's is above what c allows, and b keeps the horizon.
TEST(VeltLatestValuesTest, BoundsOnMoreEndsJoinTheHorizon) {
  ManagerPtr manager = chainWithBranch();
  ASSERT_EQ(manager->Propagate(1, 0, 0, false), S_OK);
  ORXVeltLatestValues& latest = latestOf(*manager);
  const char* ends[] = {"c", "m"};
  const std::int64_t bounds[] = {6, 9};
  ASSERT_EQ(latest.PropagateLatestWithin("1", ORXVeltTaskEnd, 10, ends, bounds, 2), S_OK);
  EXPECT_EQ(latestTaskValue(latest, "c", ORXVeltTaskEnd), 6);
  EXPECT_EQ(latestTaskValue(latest, "a", ORXVeltTaskEnd), 4);
  EXPECT_EQ(latestTaskValue(latest, "b", ORXVeltTaskEnd), 10);
  std::int64_t value = 0;
  EXPECT_EQ(latest.GetLatestInstantValue("m", value), S_OK);
  EXPECT_EQ(value, 6) << "m is c's end exactly";

  const char* unknown[] = {"z"};
  EXPECT_EQ(latest.PropagateLatestWithin("1", ORXVeltTaskEnd, 10, unknown, bounds, 1), E_INVALIDARG);
  EXPECT_EQ(latest.PropagateLatestWithin("1", ORXVeltTaskEnd, 10, nullptr, bounds, 1), E_INVALIDARG);
  EXPECT_EQ(latest.PropagateLatestWithin("1", ORXVeltTaskEnd, 10, nullptr, nullptr, 0), S_OK);
  EXPECT_EQ(latestTaskValue(latest, "a", ORXVeltTaskStart), 3) << "no bounds: the horizon alone";
}

TEST(VeltLatestValuesTest, AreThoseOfTheHorizonAndTheChain) {
  ManagerPtr manager = chainWithBranch();
  ASSERT_EQ(manager->Propagate(1, 0, 0, false), S_OK);
  ORXVeltLatestValues& latest = latestOf(*manager);
  ASSERT_EQ(latest.PropagateLatest("1", ORXVeltTaskEnd, 7), S_OK);
  EXPECT_EQ(latestTaskValue(latest, "a", ORXVeltTaskStart), 0);
  EXPECT_EQ(latestTaskValue(latest, "b", ORXVeltTaskEnd), 7);
  EXPECT_EQ(latestTaskValue(latest, "c", ORXVeltTaskStart), 5);
  std::int64_t value = 0;
  EXPECT_EQ(latest.GetLatestInstantValue("m", value), S_OK);
  EXPECT_EQ(value, 7);
  // The top's start is bounded by nothing but its end: no "at 0 or later".
  EXPECT_EQ(latestTaskValue(latest, "1", ORXVeltTaskStart), 0);

  // A later horizon moves everything by as much.
  ASSERT_EQ(latest.PropagateLatest("1", ORXVeltTaskEnd, 10), S_OK);
  EXPECT_EQ(latestTaskValue(latest, "a", ORXVeltTaskStart), 3);

  // Slack: the top's end would let m slip by 2, but m's exact lag to c's end
  // binds both ways, so neither may slip; the top "1" has no edge out.
  std::int64_t slack = -1;
  EXPECT_EQ(latest.GetSlackToOthers("c", slack), S_OK);
  EXPECT_EQ(slack, 0);
  EXPECT_EQ(latest.GetSlackToOthers("m", slack), S_OK);
  EXPECT_EQ(slack, 0);
  EXPECT_EQ(latest.GetSlackToOthers("1", slack), S_OK);  // into its children's starts
  EXPECT_EQ(slack, 0);
}

// 1 { p { x 2, y 4 }, q 1 at 9 or later, at least 3 after p ends }: x
// [0, 2], p [0, 4], q [9, 10]. Alone, x reaches p's end after 2; carrying
// p's end, it may slip until p's end would push q past 9: 9 - 3 - 2 = 4,
// whatever the order of the carriers. A carrier that x cannot push (q)
// passes nothing on; a carrier's maximum length is a constraint of its own.
TEST(VeltLatestValuesTest, SlackThroughCarriersFollowsTheirEnds) {
  ManagerPtr manager = createManager();
  for (const char* task : {"1", "p", "x", "y", "q"}) ASSERT_EQ(manager->DeclareTask(task), S_OK);
  for (const char* child : {"p", "q"}) ASSERT_EQ(manager->AddChildTask("1", child), S_OK);
  for (const char* child : {"x", "y"}) ASSERT_EQ(manager->AddChildTask("p", child), S_OK);
  ASSERT_EQ(manager->RestrictTask("1", ORXVeltTaskStart, atLeast(0), true), S_OK);
  ASSERT_EQ(manager->RestrictTask("x", ORXVeltTaskLength, exactly(2), true), S_OK);
  ASSERT_EQ(manager->RestrictTask("y", ORXVeltTaskLength, exactly(4), true), S_OK);
  ASSERT_EQ(manager->RestrictTask("q", ORXVeltTaskLength, exactly(1), true), S_OK);
  ASSERT_EQ(manager->RestrictTask("q", ORXVeltTaskStart, atLeast(9), true), S_OK);
  ASSERT_EQ(manager->AddTemporalRelation("p", "q", ORXVeltEndToStart, atLeast(3), 1, ""), S_OK);
  ASSERT_EQ(manager->Propagate(1, 0, 0, false), S_OK);
  ORXVeltLatestValues& latest = latestOf(*manager);
  const char* const nearestFirst[] = {"p", "1"};
  std::int64_t slack = -1;
  EXPECT_EQ(latest.GetSlackThrough("x", nearestFirst, 2, slack), E_FAIL) << "before PropagateLatest";
  ASSERT_EQ(latest.PropagateLatest("1", ORXVeltTaskEnd, 10), S_OK);

  EXPECT_EQ(latest.GetSlackToOthers("x", slack), S_OK);
  EXPECT_EQ(slack, 2);
  EXPECT_EQ(latest.GetSlackThrough("x", nearestFirst, 2, slack), S_OK);
  EXPECT_EQ(slack, 4);
  const char* const farthestFirst[] = {"1", "p"};
  EXPECT_EQ(latest.GetSlackThrough("x", farthestFirst, 2, slack), S_OK);
  EXPECT_EQ(slack, 4);
  const char* const unreached[] = {"q"};
  EXPECT_EQ(latest.GetSlackThrough("x", unreached, 1, slack), S_OK);
  EXPECT_EQ(slack, 2);
  // The top's end leads nowhere.
  const char* const top[] = {"1"};
  EXPECT_EQ(latest.GetSlackThrough("q", top, 1, slack), S_FALSE);
  EXPECT_EQ(slack, 0);
  const char* const unknown[] = {"p", "nothing"};
  EXPECT_EQ(latest.GetSlackThrough("x", unknown, 2, slack), E_INVALIDARG);

  // p may last 5 at most: past p's end at 5 its start moves, and y with it.
  ASSERT_EQ(manager->RestrictTask("p", ORXVeltTaskLength, atMost(5), true), S_OK);
  ASSERT_EQ(manager->Propagate(1, 0, 0, false), S_OK);
  ASSERT_EQ(latest.PropagateLatest("1", ORXVeltTaskEnd, 10), S_OK);
  EXPECT_EQ(latest.GetSlackThrough("x", nearestFirst, 2, slack), S_OK);
  EXPECT_EQ(slack, 3);
}

TEST(VeltLatestValuesTest, NeedASuccessfulPropagateAndKnownNames) {
  ManagerPtr manager = chainWithBranch();
  ORXVeltLatestValues& latest = latestOf(*manager);
  std::int64_t value = 1;
  EXPECT_EQ(latest.PropagateLatest("1", ORXVeltTaskEnd, 7), E_FAIL);
  EXPECT_EQ(latest.GetLatestTaskValue("a", ORXVeltTaskStart, value), E_FAIL);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(latest.GetSlackToOthers("a", value), E_FAIL);

  ASSERT_EQ(manager->Propagate(1, 0, 0, false), S_OK);
  EXPECT_EQ(latest.PropagateLatest("nothing", ORXVeltTaskEnd, 7), E_INVALIDARG);
  EXPECT_EQ(latest.PropagateLatest("1", ORXVeltTaskLength, 7), E_INVALIDARG);
  EXPECT_EQ(latest.PropagateLatest(nullptr, ORXVeltTaskEnd, 7), E_INVALIDARG);
  ASSERT_EQ(latest.PropagateLatest("1", ORXVeltTaskEnd, 7), S_OK);
  EXPECT_EQ(latest.GetLatestTaskValue("m", ORXVeltTaskStart, value), E_INVALIDARG);
  EXPECT_EQ(latest.GetLatestInstantValue("a", value), E_INVALIDARG);
  EXPECT_EQ(latest.GetLatestTaskValue("a", ORXVeltTaskLength, value), E_INVALIDARG);

  // The next Propagate discards them, and a failed one leaves none.
  ASSERT_EQ(manager->Propagate(1, 0, 0, false), S_OK);
  EXPECT_EQ(latest.GetLatestTaskValue("a", ORXVeltTaskStart, value), E_FAIL);
  ASSERT_EQ(manager->RestrictTask("b", ORXVeltTaskEnd, atMost(6), true), S_OK);
  ASSERT_EQ(manager->Propagate(1, 0, 0, false), E_FAIL);
  EXPECT_EQ(latest.PropagateLatest("1", ORXVeltTaskEnd, 7), E_FAIL);
}

// A Propagate that takes a change in incrementally discards them too: a's
// latest start was 0 before its length grew, and no value is left after.
TEST(VeltLatestValuesTest, AreDiscardedByAPropagateAfterAChange) {
  ManagerPtr manager = chainWithBranch();
  ORXVeltLatestValues& latest = latestOf(*manager);
  ASSERT_EQ(manager->Propagate(1, 0, 0, false), S_OK);
  ASSERT_EQ(latest.PropagateLatest("1", ORXVeltTaskEnd, 7), S_OK);
  EXPECT_EQ(latestTaskValue(latest, "a", ORXVeltTaskStart), 0);
  ASSERT_EQ(manager->ChangeTaskLength("a", exactly(4)), S_OK);
  ASSERT_EQ(manager->Propagate(1, 0, 0, false), S_OK);
  std::int64_t value = 1;
  EXPECT_EQ(latest.GetLatestTaskValue("a", ORXVeltTaskStart, value), E_FAIL);
  EXPECT_EQ(latest.GetSlackToOthers("a", value), E_FAIL);
}

// A point with no constraint leading to the horizon has no latest value; a
// horizon near the bottom of the range pushes a start below it, which fails.
TEST(VeltLatestValuesTest, UnboundedPointsHaveNoneAndTheBottomOfTheRangeFails) {
  ManagerPtr manager = createManager();
  ASSERT_EQ(manager->DeclareTask("1"), S_OK);
  ASSERT_EQ(manager->DeclareTask("loose"), S_OK);
  ASSERT_EQ(manager->RestrictTask("1", ORXVeltTaskLength, exactly(5), true), S_OK);
  ASSERT_EQ(manager->RestrictTask("loose", ORXVeltTaskStart, atLeast(0), true), S_OK);
  ASSERT_EQ(manager->RestrictTask("1", ORXVeltTaskStart, atLeast(0), true), S_OK);
  ASSERT_EQ(manager->Propagate(1, 0, 0, false), S_OK);
  ORXVeltLatestValues& latest = latestOf(*manager);
  ASSERT_EQ(latest.PropagateLatest("1", ORXVeltTaskEnd, 5), S_OK);
  std::int64_t value = 0;
  EXPECT_EQ(latest.GetLatestTaskValue("loose", ORXVeltTaskStart, value), E_FAIL);
  EXPECT_EQ(latest.GetSlackToOthers("loose", value), S_FALSE);
  EXPECT_EQ(value, 0);

  const std::int64_t bottom = std::numeric_limits<std::int64_t>::min() + 1;
  EXPECT_EQ(latest.PropagateLatest("1", ORXVeltTaskEnd, bottom + 5), S_OK);
  EXPECT_EQ(latestTaskValue(latest, "1", ORXVeltTaskStart), bottom);
  EXPECT_EQ(latest.PropagateLatest("1", ORXVeltTaskEnd, bottom + 4), E_FAIL);
  EXPECT_EQ(latest.GetLatestTaskValue("1", ORXVeltTaskStart, value), E_FAIL);
}

}  // namespace
