// Behaviour of the Velt manager through ORXVeltManager: which points relations
// join, how lag ranges, containment and restrictions bound them, the earliest
// values of small networks worked out by hand, and how failures are explained.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VeltTestSupport.h"

namespace {

using namespace velt_test;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
// INT64_MIN is not itself a time of the network. The smallest time is kMin + 1, the exact negative
// of kMax, and a bound given as kMin is read as that value.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
// The same parts come back in error items as the number beside the name: 1 for a start, 2 for an
// end, 3 for a length, while an instant's item carries 0.
constexpr unsigned char kStart = ORXVeltTaskStart;
constexpr unsigned char kEnd = ORXVeltTaskEnd;
constexpr unsigned char kLength = ORXVeltTaskLength;

using Items = std::vector<std::pair<std::string, std::int32_t>>;

// Every test gets a fresh fixture, so it begins with an empty manager. Tests that loop over cases
// assign a new one to manager_ for each case, because names and restrictions stay in a manager for
// its whole life.
class VeltPropagatorTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so the first use of manager_ cannot go
  // through a null pointer.
  void SetUp() override { ASSERT_NE(manager_, nullptr); }

  // A task with an optional lower bound on its start and an optional fixed length.
  void task(const char* name, std::optional<std::int64_t> earliestStart = std::nullopt,
            std::optional<std::int64_t> length = std::nullopt) {
    // An ASSERT in a helper returns from the helper only. The calling test runs on, so one refused
    // declaration may be followed by further failures that stem from it.
    ASSERT_EQ(manager_->DeclareTask(name), S_OK);
    if (earliestStart) {
      ASSERT_EQ(manager_->RestrictTask(name, kStart, atLeast(*earliestStart), true), S_OK);
    }
    if (length) {
      // An exact length ties both points together: end = start + length, in both directions. A
      // bound on the end can therefore move the start.
      ASSERT_EQ(manager_->RestrictTask(name, kLength, exactly(*length), true), S_OK);
    }
  }

  // The lag is the "to" point minus the "from" point, with the code choosing which point of each
  // variable is meant. With an end to start code, atLeast(2) reads start(to) - end(from) >= 2.
  void relation(const char* from, const char* to, unsigned char code, const ORXVeltValueInterval& lag) {
    ASSERT_EQ(manager_->AddTemporalRelation(from, to, code, lag, 1, ""), S_OK);
  }

  // All fixture tests solve with these same arguments, so a difference between two runs comes from
  // the network alone.
  HRESULT propagate() { return manager_->Propagate(1, 0, 0, false); }

  // A solve counts as good only if three things agree: the answer, a status of 0 and an empty
  // error list. These are EXPECTs, so the caller's value checks still run after a mismatch and
  // show what was computed.
  void expectSolved() {
    EXPECT_EQ(propagate(), S_OK);
    EXPECT_EQ(solveStatus(*manager_), 0);
    EXPECT_TRUE(manager_->GetErrors().empty());
  }

  // Propagation fails; returns the error records.
  const std::vector<ORXVeltError>& expectFailed() {
    // The records returned at the end belong to manager_. Read them before a new manager is
    // assigned to it.
    EXPECT_EQ(propagate(), E_FAIL);
    EXPECT_NE(solveStatus(*manager_), 0);
    EXPECT_FALSE(manager_->GetErrors().empty());
    return manager_->GetErrors();
  }

  // The first record says the lag maximum of the relation from -> to cannot hold.
  void expectIncoherent(const char* from, const char* to) {
    const std::vector<ORXVeltError>& errors = expectFailed();
    // The sizes are asserted before indexing, so a missing record ends the helper instead of
    // reading past the vector. At least two records are needed: the first names the relation, the
    // next ones explain why it cannot hold.
    ASSERT_GE(errors.size(), 2u);
    EXPECT_EQ(errors[0].message, ORXVeltIncoherentMessage);
    ASSERT_GE(errors[0].items.size(), 3u);
    // Item 0 holds the relation's code, so the two names begin at item 1.
    EXPECT_EQ(errors[0].items[1].text, from);
    EXPECT_EQ(errors[0].items[2].text, to);
  }

  std::int64_t start(const char* name) const { return taskValue(*manager_, name, kStart); }
  std::int64_t end(const char* name) const { return taskValue(*manager_, name, kEnd); }

  // The initializer runs when the fixture is constructed, which is before SetUp tests the pointer.
  ManagerPtr manager_ = createManager();
};

// Status 2 means that no propagation has run yet. An empty network is a valid one and moves to 0
// like any other.
TEST_F(VeltPropagatorTest, EmptyManagerSolves) {
  EXPECT_EQ(solveStatus(*manager_), 2);
  expectSolved();
}

// Reading too early is answered with E_FAIL, and the output is overwritten with 0, so a caller
// that ignores the answer does not keep its old 42. It leaves no error record, since those
// describe failed solves.
TEST_F(VeltPropagatorTest, NothingIsReadableBeforePropagate) {
  task("1", 0, 5);
  EXPECT_EQ(solveStatus(*manager_), 2);
  std::int64_t value = 42;
  EXPECT_EQ(manager_->GetTaskValue("1", kStart, value), E_FAIL);
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(manager_->GetErrors().empty());
}

// Expected place of the second task for one relation code. Only its start and end vary, as the
// first variable stays where its own bounds put it.
struct CodeCase {
  unsigned char code;
  std::int64_t toStart;
  std::int64_t toEnd;
};

// "A" runs over [10, 15]; "B" lasts 3 and follows A at a lag of at least 2
// between the points the code selects.
TEST_F(VeltPropagatorTest, RelationCodesJoinTheirPoints) {
  // A start to end code asks for end(B) >= 10 + 2 = 12, so with length 3 B starts at 9. An end to
  // end code asks for end(B) >= 15 + 2 = 17, so B starts at 14. For the two codes that select B's
  // start, the end simply follows 3 later.
  const CodeCase cases[] = {
      {ORXVeltStartToStart, 12, 15},
      {ORXVeltStartToEnd, 9, 12},
      {ORXVeltEndToStart, 17, 20},
      {ORXVeltEndToEnd, 14, 17},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(int(c.code));
    // "A" and "B" are already declared in the previous case's manager, and declaring them again
    // would be refused.
    manager_ = createManager();
    task("A", 10, 5);
    task("B", std::nullopt, 3);
    relation("A", "B", c.code, atLeast(2));
    expectSolved();
    EXPECT_EQ(start("A"), 10);
    EXPECT_EQ(end("A"), 15);
    EXPECT_EQ(start("B"), c.toStart);
    EXPECT_EQ(end("B"), c.toEnd);
  }
}

// An instant's start and end are its one value, on either side of a relation.
TEST_F(VeltPropagatorTest, InstantsAreBothStartAndEndOfRelations) {
  // Codes 4 and 6 differ only in the point they take from the first variable, so from an instant
  // they give the same result: B starts at 10 + 2 = 12. Likewise 5 and 7 both put B's end at 12
  // and its start at 9.
  const CodeCase fromInstant[] = {{4, 12, 15}, {5, 9, 12}, {6, 12, 15}, {7, 9, 12}};
  for (const CodeCase& c : fromInstant) {
    SCOPED_TRACE(int(c.code));
    manager_ = createManager();
    ASSERT_EQ(manager_->DeclareInstant("I"), S_OK);
    ASSERT_EQ(manager_->RestrictInstant("I", atLeast(10)), S_OK);
    task("B", std::nullopt, 3);
    relation("I", "B", c.code, atLeast(2));
    expectSolved();
    EXPECT_EQ(instantValue(*manager_, "I"), 10);
    EXPECT_EQ(start("B"), c.toStart);
    EXPECT_EQ(end("B"), c.toEnd);
  }
  // Towards an instant it is the second point that no longer matters. Codes 4 and 5 measure from
  // A's start, 10 + 2 = 12, and codes 6 and 7 from A's end, 15 + 2 = 17.
  const std::pair<unsigned char, std::int64_t> toInstant[] = {{4, 12}, {5, 12}, {6, 17}, {7, 17}};
  for (const auto& [code, value] : toInstant) {
    SCOPED_TRACE(int(code));
    manager_ = createManager();
    task("A", 10, 5);
    ASSERT_EQ(manager_->DeclareInstant("J"), S_OK);
    relation("A", "J", code, atLeast(2));
    expectSolved();
    EXPECT_EQ(instantValue(*manager_, "J"), value);
  }
}

// One lag range and its outcome. The two starts are read only when feasible is true, and
// infeasible rows fill them with 0.
struct LagCase {
  const char* form;
  ORXVeltValueInterval lag;
  bool feasible;
  std::int64_t aStart;
  std::int64_t bStart;
};

// "A" starts in [0, 6] and lasts 10; "B" starts at 20 or later and lasts 1;
// the lag is on B's start minus A's end, which is at least 4 here.
TEST_F(VeltPropagatorTest, LagRangesBoundTheDistanceOnBothSides) {
  // A maximum works backwards. With [0, 5], B at 20 needs A to end at 15 or later, so A starts at
  // 5. With [0, 3], A would have to start at 20 - 3 - 10 = 7, past its latest start of 6, and the
  // solve fails. A minimum works forwards: at least 15 leaves A at 0 and moves B to 10 + 15 = 25.
  const LagCase cases[] = {
      {"at least 5", atLeast(5), true, 0, 20},
      {"at least 15", atLeast(15), true, 0, 25},
      {"at most [0, 15]", between(0, 15), true, 0, 20},
      {"at most [0, 5] pulls A later", between(0, 5), true, 5, 20},
      {"at most [0, 3]", between(0, 3), false, 0, 0},
      {"exactly 12", exactly(12), true, 0, 22},
      {"exactly 5 pulls A later", exactly(5), true, 5, 20},
      {"exactly 3", exactly(3), false, 0, 0},
      {"unbounded", unbounded(), true, 0, 20},
      {"only a maximum of 5", atMost(5), true, 5, 20},
      {"from -5 to 10", between(-5, 10), true, 0, 20},
      {"from -5 to -1", between(-5, -1), false, 0, 0},
  };
  for (const LagCase& c : cases) {
    SCOPED_TRACE(c.form);
    manager_ = createManager();
    task("A", std::nullopt, 10);
    ASSERT_EQ(manager_->RestrictTask("A", kStart, between(0, 6), true), S_OK);
    task("B", 20, 1);
    relation("A", "B", ORXVeltEndToStart, c.lag);
    if (!c.feasible) {
      // The helper runs the propagation itself. The rest of the loop body is skipped because a
      // failed solve leaves no values to read.
      expectIncoherent("A", "B");
      continue;
    }
    expectSolved();
    EXPECT_EQ(start("A"), c.aStart);
    EXPECT_EQ(end("A"), c.aStart + 10);
    EXPECT_EQ(start("B"), c.bStart);
  }
}

// The parent has no length of its own, so it stretches to the latest child: max(3 + 5, 0 + 4) = 8,
// and its length is read back as 8 - 0. C2 has no start bound and is held only by the parent's
// start at 0.
TEST_F(VeltPropagatorTest, ChildrenLieInsideTheirParent) {
  task("P", 0);
  task("C1", 3, 5);
  task("C2", std::nullopt, 4);
  ASSERT_EQ(manager_->AddChildTask("P", "C1"), S_OK);
  ASSERT_EQ(manager_->AddChildTask("P", "C2"), S_OK);
  expectSolved();
  EXPECT_EQ(start("P"), 0);
  EXPECT_EQ(end("P"), 8);
  EXPECT_EQ(start("C1"), 3);
  EXPECT_EQ(end("C1"), 8);
  EXPECT_EQ(start("C2"), 0);
  EXPECT_EQ(end("C2"), 4);
  EXPECT_EQ(taskValue(*manager_, "P", kLength), 8);
}

// The round trip is P's start to C's start (0), to C's end (+8), to P's end (0) and back to P's
// start (-6), which sums to +2. No relation with a maximum lag takes part, so there is one record
// and no incoherent message ahead of it.
TEST_F(VeltPropagatorTest, ChildLongerThanItsFixedParentIsAPlainCycle) {
  task("P", 0, 6);
  task("C", std::nullopt, 8);
  ASSERT_EQ(manager_->AddChildTask("P", "C"), S_OK);
  const std::vector<ORXVeltError>& errors = expectFailed();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "Cycle of positive lag");
  // A cycle has no natural first point, so the comparison accepts the list from any starting point
  // but still demands the order along the cycle.
  EXPECT_TRUE(isRotationOf(itemsOf(errors[0]), Items{{"P", 1}, {"C", 1}, {"C", 2}, {"P", 2}}))
      << ::testing::PrintToString(itemsOf(errors[0]));
}

// A small project: root "1" holds four leaves, one instant and relations of
// every kind; the values below are worked out by hand.
TEST_F(VeltPropagatorTest, SmallProjectGetsItsEarliestSchedule) {
  task("1", 0);
  task("2", std::nullopt, 4);
  task("3", std::nullopt, 3);
  task("4", std::nullopt, 5);
  task("5", std::nullopt, 2);
  // Containment makes the root end with its latest leaf. The root has a start but no length, so
  // its end of 11 comes entirely from the leaves.
  for (const char* child : {"2", "3", "4", "5"}) ASSERT_EQ(manager_->AddChildTask("1", child), S_OK);
  ASSERT_EQ(manager_->DeclareInstant("6"), S_OK);
  // This pair keeps instant "6" inside the root. start(1) - 6 <= 0 puts the instant at or after
  // the root's start, and end(1) - 6 >= 0 puts it at or before the root's end.
  relation("6", "1", ORXVeltStartToStart, atMost(0));
  relation("6", "1", ORXVeltStartToEnd, atLeast(0));
  relation("2", "3", ORXVeltEndToStart, atLeast(0));
  // Only the lower side binds here: "4" starts at 0 + 1 = 1, well within the maximum of 3.
  relation("2", "4", ORXVeltStartToStart, between(1, 3));
  relation("3", "5", ORXVeltEndToStart, atLeast(2));
  // "5" starts at 7 + 2 = 9 because of "3" and ends at 11. This relation needs an end of only 6 or
  // later, so it holds without moving anything.
  relation("4", "5", ORXVeltEndToEnd, atLeast(0));
  relation("3", "6", ORXVeltEndToStart, atLeast(0));
  expectSolved();
  // Each row is the name, the start and the end.
  const std::int64_t expected[][3] = {{1, 0, 11}, {2, 0, 4}, {3, 4, 7}, {4, 1, 6}, {5, 9, 11}};
  for (const auto& row : expected) {
    const std::string name = std::to_string(row[0]);
    EXPECT_EQ(start(name.c_str()), row[1]) << name;
    EXPECT_EQ(end(name.c_str()), row[2]) << name;
  }
  // The instant follows the end of "3" at 7, the largest of its lower bounds.
  EXPECT_EQ(instantValue(*manager_, "6"), 7);
}

// "Fixed" has no relation, so its value can come only from its own range. "T" gets its start from
// the instant: 7 + 3 = 10.
TEST_F(VeltPropagatorTest, InstantsKeepTheirRange) {
  ASSERT_EQ(manager_->DeclareInstant("I"), S_OK);
  ASSERT_EQ(manager_->RestrictInstant("I", atLeast(7)), S_OK);
  ASSERT_EQ(manager_->DeclareInstant("Fixed"), S_OK);
  ASSERT_EQ(manager_->RestrictInstant("Fixed", exactly(4)), S_OK);
  task("T", std::nullopt, 2);
  relation("I", "T", ORXVeltStartToStart, atLeast(3));
  expectSolved();
  EXPECT_EQ(instantValue(*manager_, "I"), 7);
  EXPECT_EQ(instantValue(*manager_, "Fixed"), 4);
  EXPECT_EQ(start("T"), 10);
  EXPECT_EQ(end("T"), 12);
}

// An empty optional means that the restriction call is not made at all, which leaves the default
// in force. That differs from passing a range, because a length given by the caller replaces the
// default length of at least 0.
struct RestrictionCase {
  const char* what;
  std::optional<ORXVeltValueInterval> start;
  std::optional<ORXVeltValueInterval> end;
  std::optional<ORXVeltValueInterval> length;
  std::int64_t expectedStart;
  std::int64_t expectedEnd;
};

// One task; unreached points take the latest value their upper bounds allow,
// or float from 0 when nothing bounds them.
TEST_F(VeltPropagatorTest, RestrictionsBoundEachPart) {
  // Three rows worth tracing. An end in [4, 6] with length 1 moves the start to 4 - 1 = 3. A
  // length of at most 5 has no minimum, so nothing pushes the end up and it takes the latest value
  // allowed, 0 + 5 = 5. An upper bound of 4 on the start alone puts the start at 4, and the
  // default length puts the end there too.
  const RestrictionCase cases[] = {
      {"start at least 5", atLeast(5), {}, {}, 5, 5},
      {"start in [5, 8]", between(5, 8), {}, {}, 5, 5},
      {"length in [2, 4]", atLeast(5), {}, between(2, 4), 5, 7},
      {"end at most 3", atLeast(0), atMost(3), exactly(2), 0, 2},
      {"end at least 4 pulls a fixed length later", atLeast(0), between(4, 6), exactly(1), 3, 4},
      {"only the end bounded: start as late as allowed", {}, atLeast(9), {}, 9, 9},
      {"only an upper bound on the start", atMost(4), {}, {}, 4, 4},
      {"only a length: floats from 0", {}, {}, exactly(3), 0, 3},
      {"a length maximum replaces the default range", atLeast(0), {}, atMost(5), 0, 5},
      {"a restricted length may be negative", atLeast(10), {}, exactly(-3), 10, 7},
  };
  for (const RestrictionCase& c : cases) {
    SCOPED_TRACE(c.what);
    manager_ = createManager();
    ASSERT_EQ(manager_->DeclareTask("T"), S_OK);
    if (c.start) {
      ASSERT_EQ(manager_->RestrictTask("T", kStart, *c.start, true), S_OK);
    }
    if (c.end) {
      ASSERT_EQ(manager_->RestrictTask("T", kEnd, *c.end, true), S_OK);
    }
    if (c.length) {
      ASSERT_EQ(manager_->RestrictTask("T", kLength, *c.length, true), S_OK);
    }
    expectSolved();
    EXPECT_EQ(start("T"), c.expectedStart);
    EXPECT_EQ(end("T"), c.expectedEnd);
    // The length is read as the distance between the two solved points, also when it was
    // restricted to a range or is negative: 7 - 10 = -3.
    EXPECT_EQ(taskValue(*manager_, "T", kLength), c.expectedEnd - c.expectedStart);
  }
}

// The start of 5 plus the length of 2 gives an end of 7, above the limit of 6. The record lists
// the chain from the point with the lower bound to the point whose upper bound is broken.
TEST_F(VeltPropagatorTest, LowerBoundBeyondAnUpperBoundNamesTheChain) {
  task("T", 5, 2);
  ASSERT_EQ(manager_->RestrictTask("T", kEnd, atMost(6), true), S_OK);
  const std::vector<ORXVeltError>& errors = expectFailed();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "Range restriction cannot hold");
  EXPECT_EQ(itemsOf(errors[0]), (Items{{"T", 1}, {"T", 2}}));
}

// Upper bounds given while the network still grows hold for the points
// declared before and after them: A lasts 2 from 1, B lasts 4 after A, and
// the instant C follows B's end at 7.
TEST_F(VeltPropagatorTest, UpperBoundsHoldAcrossLaterDeclarations) {
  // With C allowed up to 8 its value of 7 fits. With 6 the same network fails, so the two runs
  // show that the last bound given is in force.
  for (const std::int64_t latestC : {8, 6}) {
    SCOPED_TRACE(latestC);
    manager_ = createManager();
    task("A", 1, 2);
    // The bounds on the ends of A and B leave room (3 <= 5 and 7 <= 9). They must survive the
    // declarations that follow without changing the schedule.
    ASSERT_EQ(manager_->RestrictTask("A", kEnd, atMost(5), true), S_OK);
    task("B", std::nullopt, 4);
    ASSERT_EQ(manager_->DeclareInstant("C"), S_OK);
    relation("A", "B", ORXVeltEndToStart, atLeast(0));
    relation("B", "C", ORXVeltEndToEnd, atLeast(0));
    ASSERT_EQ(manager_->RestrictTask("B", kEnd, atMost(9), true), S_OK);
    ASSERT_EQ(manager_->RestrictInstant("C", atMost(latestC)), S_OK);
    if (latestC == 6) {
      const std::vector<ORXVeltError>& errors = expectFailed();
      ASSERT_EQ(errors.size(), 1u);
      // The chain crosses both relations: it starts at A's start, where the lower bound of 1 sits,
      // and ends at C, whose upper bound cannot be met.
      EXPECT_EQ(itemsOf(errors[0]), (Items{{"A", 1}, {"A", 2}, {"B", 1}, {"B", 2}, {"C", 0}}));
      continue;
    }
    expectSolved();
    EXPECT_EQ(end("A"), 3);
    EXPECT_EQ(end("B"), 7);
    std::int64_t instant = 0;
    ASSERT_EQ(manager_->GetInstantValue("C", instant), S_OK);
    EXPECT_EQ(instant, 7);
  }
}

// Lower bounds given while the network grows, raised again, and on few or
// on most points (which the network keeps in two ways): a chain of tasks of
// length 1, task i after task i - 1 and starting at 3i or later, the last at
// 5n or later. A longer first task pushes the chain; its old length brings
// the bounds back.
TEST_F(VeltPropagatorTest, LowerBoundsHoldOnFewOrMostPoints) {
  for (const int count : {10, 1000}) {
    SCOPED_TRACE(count);
    manager_ = createManager();
    const auto name = [](int i) { return "T" + std::to_string(i); };
    for (int i = 1; i <= count; ++i) {
      task(name(i).c_str(), 3 * i, 1);
      if (i > 1) relation(name(i - 1).c_str(), name(i).c_str(), ORXVeltEndToStart, atLeast(0));
    }
    for (int i = 1; i <= count; ++i) {
      // These bounds are weaker than the 3i given before. Restrictions narrow a range, so a later
      // and lower minimum must leave the earlier one in force.
      ASSERT_EQ(manager_->RestrictTask(name(i).c_str(), kStart, atLeast(i), true), S_OK);
    }
    // The last task already holds 3n and n, and the strongest of its three bounds must win: for 10
    // tasks that is 50 rather than 30.
    ASSERT_EQ(manager_->RestrictTask(name(count).c_str(), kStart, atLeast(5 * count), true), S_OK);
    // Works out the schedule in one pass along the chain: each task starts at its own bound or at
    // the end of the one before, whichever is later. The ASSERT leaves only this lambda, at the
    // first wrong task, so a long chain does not print a thousand failures.
    const auto expectStarts = [&](std::int64_t firstLength) {
      // The first task has no predecessor, and the smallest value can never win the max below.
      std::int64_t previousEnd = kMin;
      for (int i = 1; i <= count; ++i) {
        const std::int64_t earliest = i == count ? 5 * count : 3 * i;
        const std::int64_t expected = std::max(earliest, previousEnd);
        ASSERT_EQ(start(name(i).c_str()), expected) << i;
        previousEnd = expected + (i == 1 ? firstLength : 1);
      }
    };
    expectSolved();
    expectStarts(1);
    // With length 10 the first task runs from 3 to 13 and pushes the next four to 13, 14, 15 and
    // 16. The sixth stands at its own bound of 18 again. Going back to 1 works because
    // ChangeTaskLength replaces the length, whereas a second exact restriction would leave an
    // empty range.
    for (const std::int64_t firstLength : {10, 1}) {
      ASSERT_EQ(manager_->ChangeTaskLength("T1", exactly(firstLength)), S_OK);
      expectSolved();
      expectStarts(firstLength);
    }
  }
}

TEST_F(VeltPropagatorTest, EmptyRangesFail) {
  const std::pair<unsigned char, std::int32_t> taskParts[] = {{kStart, 1}, {kEnd, 2}, {kLength, 3}};
  for (const auto& [part, itemValue] : taskParts) {
    SCOPED_TRACE(int(part));
    manager_ = createManager();
    task("T", 0);
    // The call itself accepts a range whose minimum exceeds its maximum. The conflict is reported
    // by the next propagation, with an item that names the restricted part.
    EXPECT_EQ(manager_->RestrictTask("T", part, between(5, 3), true), S_OK);
    const std::vector<ORXVeltError>& errors = expectFailed();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "Empty range");
    EXPECT_EQ(itemsOf(errors[0]), (Items{{"T", itemValue}}));
  }
  manager_ = createManager();
  ASSERT_EQ(manager_->DeclareInstant("I"), S_OK);
  EXPECT_EQ(manager_->RestrictInstant("I", between(5, 3)), S_OK);
  const std::vector<ORXVeltError>& errors = expectFailed();
  ASSERT_EQ(errors.size(), 1u);
  // An instant has no parts, so its item carries 0.
  EXPECT_EQ(itemsOf(errors[0]), (Items{{"I", 0}}));
}

TEST_F(VeltPropagatorTest, PositiveCycleOfPrecedencesNamesItsPointsInOrder) {
  task("1", 0, 1);
  task("2", std::nullopt, 1);
  task("3", std::nullopt, 1);
  relation("1", "2", ORXVeltEndToStart, atLeast(0));
  relation("2", "3", ORXVeltEndToStart, atLeast(0));
  // This relation closes the ring. Each task adds its length of 1 and each relation adds 0, so one
  // trip gains 3 and no schedule can satisfy it.
  relation("3", "1", ORXVeltEndToStart, atLeast(0));
  const std::vector<ORXVeltError>& errors = expectFailed();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "Cycle of positive lag");
  EXPECT_TRUE(isRotationOf(itemsOf(errors[0]), Items{{"1", 1}, {"1", 2}, {"2", 1}, {"2", 2}, {"3", 1}, {"3", 2}}))
      << ::testing::PrintToString(itemsOf(errors[0]));
}

// The only positive cycle runs through minimum lags, so the maximum lag beside
// it is not blamed.
TEST_F(VeltPropagatorTest, CycleBesideAMaximumLagIsNotIncoherent) {
  task("3", 0, 10);
  task("7", std::nullopt, 1);
  // The exact lag contributes both a minimum and a maximum of 5. The cycle uses only the minimum:
  // 10 + 5 + 1 + 0 = 16.
  relation("3", "7", ORXVeltEndToStart, exactly(5));
  relation("7", "3", ORXVeltEndToStart, atLeast(0));
  const std::vector<ORXVeltError>& errors = expectFailed();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "Cycle of positive lag");
  EXPECT_TRUE(isRotationOf(itemsOf(errors[0]), Items{{"3", 1}, {"3", 2}, {"7", 1}, {"7", 2}}));
}

// "3" and "7" as the solve passes name them; the names come from, then to, in
// items 2 and 3 whatever the direction of the relation.
TEST_F(VeltPropagatorTest, UnsatisfiableExactLagNamesFromAndTo) {
  task("3", std::nullopt, 10);
  task("7", std::nullopt, 1);
  ASSERT_EQ(manager_->RestrictTask("3", kStart, exactly(0), true), S_OK);
  // From 30, the exact lag of 5 asks "3" to end at 25 or later and so to start at 15 or later, but
  // its start is fixed at 0.
  ASSERT_EQ(manager_->RestrictTask("7", kStart, atLeast(30), true), S_OK);
  relation("3", "7", ORXVeltEndToStart, exactly(5));
  expectIncoherent("3", "7");
  const std::vector<ORXVeltError>& errors = manager_->GetErrors();
  // The item that leads the first record carries the code of the relation, so a reader can tell
  // which pair of points the lag joins.
  EXPECT_EQ(errors[0].items[0].value, ORXVeltEndToStart);
  EXPECT_EQ(errors[1].message, "Range restriction cannot hold");
  // The second record follows the reasoning backwards, from the bound on the start of "7" through
  // the end of "3" to its fixed start. Its order is thus the reverse of from and to.
  EXPECT_EQ(itemsOf(errors[1]), (Items{{"7", 1}, {"3", 2}, {"3", 1}}));
}

TEST_F(VeltPropagatorTest, CycleThroughAMaximumLagIsIncoherentInEitherDirection) {
  struct Case {
    const char* from;
    const char* to;
  };
  // The second case makes the later declared task the "from" side. The names must follow the
  // relation and not the order of declaration.
  for (const Case& c : {Case{"3", "7"}, Case{"7", "3"}}) {
    SCOPED_TRACE(c.from);
    manager_ = createManager();
    task("3", 0, 10);
    task("7", 0, 1);
    relation(c.from, c.to, ORXVeltStartToStart, atLeast(5));
    // Together the two relations ask for a lag of at least 5 and at most 2. The cycle goes out at
    // +5 and back at -2, a gain of 3, and it runs through a maximum lag, so the incoherent record
    // comes first.
    relation(c.from, c.to, ORXVeltStartToStart, atMost(2));
    expectIncoherent(c.from, c.to);
    const std::vector<ORXVeltError>& errors = manager_->GetErrors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].message, "Cycle of positive lag");
    EXPECT_TRUE(isRotationOf(itemsOf(errors[1]), Items{{c.from, 1}, {c.to, 1}}));
  }
}

TEST_F(VeltPropagatorTest, UnsatisfiableMaximumLagNamesFromAndTo) {
  task("3", std::nullopt, 10);
  task("7", 30, 1);
  ASSERT_EQ(manager_->RestrictTask("3", kStart, exactly(0), true), S_OK);
  // The minimum of 0 is harmless. The maximum needs "3" to end at 30 - 5 = 25 or later, while its
  // fixed start and length end it at 10.
  relation("3", "7", ORXVeltEndToStart, between(0, 5));
  expectIncoherent("3", "7");
}

// A delay "at most -5" gives the empty lag [0, -5].
TEST_F(VeltPropagatorTest, EmptyMaximumLagIsIncoherent) {
  task("3", 0, 10);
  task("7", 0, 1);
  // The relation is accepted although no lag can lie in the range. The failure needs no other
  // bound, so the second record names just the two points joined: the end of "3" and the start of
  // "7".
  relation("3", "7", ORXVeltEndToStart, between(0, -5));
  expectIncoherent("3", "7");
  const std::vector<ORXVeltError>& errors = manager_->GetErrors();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[1].message, "Empty range");
  EXPECT_EQ(itemsOf(errors[1]), (Items{{"3", 2}, {"7", 1}}));
}

TEST_F(VeltPropagatorTest, ValuesAtTheLimitsNeitherWrapNorOverflow) {
  // An absent length leaves the default minimum of 0, so the end falls on the start. The last two
  // fields are read only when feasible is true.
  struct Case {
    const char* what;
    std::int64_t earliestStart;
    std::optional<std::int64_t> length;
    bool feasible;
    std::int64_t start;
    std::int64_t end;
  };
  // In the last row an end of (kMin + 1) - 5 would lie below the smallest time. The end is raised
  // to kMin + 1, and the exact length of -5 then lifts the start to kMin + 6. Beyond the largest
  // time there is no such rescue: kMax + 1 and 1 + kMax both fail.
  const Case cases[] = {
      {"start at the largest time", kMax, std::nullopt, true, kMax, kMax},
      {"a length past the largest time", kMax, 1, false, 0, 0},
      {"the largest length from 0", 0, kMax, true, 0, kMax},
      {"the largest length from 1", 1, kMax, false, 0, 0},
      {"INT64_MIN reads as the smallest time", kMin, std::nullopt, true, kMin + 1, kMin + 1},
      {"an end below the smallest time is raised, and the start with it", kMin + 1, -5, true, kMin + 6, kMin + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    manager_ = createManager();
    task("T", c.earliestStart, c.length);
    if (!c.feasible) {
      const std::vector<ORXVeltError>& errors = expectFailed();
      // The range record is looked up from the back, so the check holds however many records come
      // before it.
      EXPECT_EQ(errors.back().message, "Time out of range");
      EXPECT_EQ(itemsOf(errors.back()), (Items{{"T", 1}, {"T", 2}}));
      continue;
    }
    expectSolved();
    EXPECT_EQ(start("T"), c.start);
    EXPECT_EQ(end("T"), c.end);
  }
}

TEST_F(VeltPropagatorTest, LagsAtTheLimitsStayExact) {
  // U.start - T.start <= -(2^63 - 1) puts T at the largest time and U at 0.
  task("T", 0);
  task("U", 0);
  // An upper bound on U - T is a lower bound on T. As kMin counts as -kMax, this asks for T >= U +
  // kMax, which is exactly kMax for U at 0.
  relation("T", "U", ORXVeltStartToStart, atMost(kMin));
  expectSolved();
  EXPECT_EQ(start("T"), kMax);
  EXPECT_EQ(start("U"), 0);

  manager_ = createManager();
  task("T", 1);
  task("U");
  // T at 1 plus a lag of kMax needs a time one beyond the largest.
  relation("T", "U", ORXVeltStartToStart, atLeast(kMax));
  const std::vector<ORXVeltError>& errors = expectFailed();
  EXPECT_EQ(errors.back().message, "Time out of range");

  manager_ = createManager();
  task("T", kMin + 1);
  task("U");
  // The relation asks only for kMin + 1 - 10 or later, which lies below the smallest time. U
  // therefore stops at kMin + 1 instead of wrapping to a large positive value.
  relation("T", "U", ORXVeltStartToStart, atLeast(-10));
  expectSolved();
  EXPECT_EQ(start("U"), kMin + 1);
}

// From kMin + 1 to kMax is 2^64 - 2, about twice what a signed 64-bit value can hold, so the
// length is reported as kMax while both points stay exact.
TEST_F(VeltPropagatorTest, LengthOfTheWidestTaskIsClamped) {
  task("T", kMin);
  ASSERT_EQ(manager_->RestrictTask("T", kEnd, atLeast(kMax), true), S_OK);
  expectSolved();
  EXPECT_EQ(start("T"), kMin + 1);
  EXPECT_EQ(taskValue(*manager_, "T", kLength), kMax);
}

// The relation requires the start to be at or after the task's own end, so every trip round the
// cycle gains 1. Only three more steps fit below kMax, so the cycle meets the end of the time
// range almost at once and must still fail rather than wrap.
TEST_F(VeltPropagatorTest, PositiveCycleNearTheLargestTimeFails) {
  task("T", kMax - 3, 1);
  relation("T", "T", ORXVeltEndToStart, atLeast(0));
  expectFailed();
}

TEST_F(VeltPropagatorTest, RedeclarationKeepsTheFirstDeclaration) {
  ASSERT_EQ(manager_->DeclareTask("1"), S_OK);
  EXPECT_EQ(manager_->DeclareTask("1"), E_INVALIDARG);
  // Tasks and instants share one set of names, so a task's name is refused for an instant as well.
  EXPECT_EQ(manager_->DeclareInstant("1"), E_INVALIDARG);
  EXPECT_EQ(manager_->RestrictTask("1", kStart, atLeast(3), true), S_OK);
  // The refusal must not turn the task into an instant or add the bound of 9: the start is still 3
  // after the solve.
  EXPECT_EQ(manager_->RestrictInstant("1", atLeast(9)), E_INVALIDARG);
  ASSERT_EQ(manager_->DeclareInstant(""), S_OK);
  EXPECT_EQ(manager_->RestrictInstant("", atLeast(4)), S_OK);
  expectSolved();
  EXPECT_EQ(start("1"), 3);
  EXPECT_EQ(instantValue(*manager_, ""), 4);
}

// A reservation states nothing: the network solves as without it, and a
// negative size is refused.
TEST_F(VeltPropagatorTest, ReservationStatesNothing) {
  EXPECT_EQ(manager_->Reserve(-1, 0), E_INVALIDARG);
  EXPECT_EQ(manager_->Reserve(0, -1), E_INVALIDARG);
  // A large reservation on an empty manager must not create variables, so the solve that follows
  // still has nothing to place.
  ASSERT_EQ(manager_->Reserve(1000, 1000), S_OK);
  expectSolved();
  task("1", 3, 2);
  // This asks for less than was already reserved, with a task in place. The task must keep its
  // bounds: it ends at 3 + 2 = 5, which puts "2" at 5 + 1 = 6.
  ASSERT_EQ(manager_->Reserve(2, 1), S_OK);
  task("2", std::nullopt, 4);
  relation("1", "2", ORXVeltEndToStart, atLeast(1));
  expectSolved();
  EXPECT_EQ(start("2"), 6);
  EXPECT_EQ(end("2"), 10);
}

// Names that count 1, 2, 3, ... in declaration order and every other name
// (numbers out of order, leading zeros, signs, text) are each their own
// variable, found by their text and declared once.
TEST_F(VeltPropagatorTest, CountingNamesAndOtherNamesStayApart) {
  // "5" breaks the count, "3" and "4" then fill the gap, and "01", "+6" and "2 " would equal a
  // number if they were parsed loosely.
  const std::vector<std::string> names = {"1", "2", "5", "3", "4", "01", "+6", "x", "2 ", "7"};
  for (std::size_t index = 0; index < names.size(); ++index) {
    ASSERT_EQ(manager_->DeclareTask(names[index].c_str()), S_OK) << names[index];
    // Each name gets a different bound, so two names sharing one variable would show up as a wrong
    // start in the last loop.
    ASSERT_EQ(manager_->RestrictTask(names[index].c_str(), kStart, atLeast(10 + index), true), S_OK);
  }
  for (const std::string& name : names) {
    EXPECT_EQ(manager_->DeclareTask(name.c_str()), E_INVALIDARG) << name;
    EXPECT_EQ(manager_->DeclareInstant(name.c_str()), E_INVALIDARG) << name;
  }
  // "+6" is declared but "6" is not, and "003" is not another spelling of "3". Both must be
  // unknown.
  EXPECT_EQ(manager_->RestrictTask("6", kStart, atLeast(0), true), E_INVALIDARG);
  EXPECT_EQ(manager_->RestrictTask("003", kStart, atLeast(0), true), E_INVALIDARG);
  expectSolved();
  for (std::size_t index = 0; index < names.size(); ++index) {
    EXPECT_EQ(start(names[index].c_str()), static_cast<std::int64_t>(10 + index)) << names[index];
  }
}

// The calls by position are the calls by the position's decimal name: the
// same answers and values, whether the names count on, come out of order,
// repeat, are not positions (0, -1) or share the network with other texts.
TEST(VeltPositionCallsTest, AnswerAsTheCallsByTheirDecimalNames) {
  std::unique_ptr<ORXVeltManager> byName(ORXVeltManager::Create(0, 4, false));
  std::unique_ptr<ORXVeltManager> byPosition(ORXVeltManager::Create(0, 4, false));
  const auto text = [](int position) { return std::to_string(position); };
  // Makes the same request of each manager and compares the two answers, whether they are success
  // or refusal. Both managers receive the calls in the same order, so their networks stay
  // comparable up to the solve.
  const auto both = [&](const char* what, auto&& nameCall, auto&& positionCall) {
    EXPECT_EQ(nameCall(*byName), positionCall(*byPosition)) << what;
  };
  // Tasks 1, 2, 4, 3, 0, -1, then a text name and 5 after it; instant 6; 2 again.
  for (const int position : {1, 2, 4, 3, 0, -1}) {
    // 4 arrives before 3, and 0 and -1 follow, so only the first two declarations continue the
    // count from 1.
    both(
        "declare task", [&](ORXVeltManager& m) { return m.DeclareTask(text(position).c_str()); },
        [&](ORXVeltManager& m) { return m.DeclareTaskAt(position); });
  }
  // A text name between the numbers takes a place in the declaration order. Position 5 must still
  // find the variable named "5", not the one at some fifth place.
  for (ORXVeltManager* manager : {byName.get(), byPosition.get()}) ASSERT_EQ(manager->DeclareTask("x"), S_OK);
  both(
      "task after a text", [&](ORXVeltManager& m) { return m.DeclareTask("5"); },
      [&](ORXVeltManager& m) { return m.DeclareTaskAt(5); });
  both(
      "instant", [&](ORXVeltManager& m) { return m.DeclareInstant("6"); },
      [&](ORXVeltManager& m) { return m.DeclareInstantAt(6); });
  // Position 2 is a task already, so this covers a repeated name and a change of kind together.
  both(
      "repeated", [&](ORXVeltManager& m) { return m.DeclareInstant("2"); },
      [&](ORXVeltManager& m) { return m.DeclareInstantAt(2); });

  both(
      "child", [&](ORXVeltManager& m) { return m.AddChildTask("1", "4"); },
      [&](ORXVeltManager& m) { return m.AddChildTaskAt(1, 4); });
  both(
      "instant as a child", [&](ORXVeltManager& m) { return m.AddChildTask("1", "6"); },
      [&](ORXVeltManager& m) { return m.AddChildTaskAt(1, 6); });
  both(
      "start", [&](ORXVeltManager& m) { return m.RestrictTask("3", kStart, atLeast(7), true); },
      [&](ORXVeltManager& m) { return m.RestrictTaskAt(3, kStart, atLeast(7), true); });
  both(
      "length", [&](ORXVeltManager& m) { return m.RestrictTask("-1", kLength, exactly(4), true); },
      [&](ORXVeltManager& m) { return m.RestrictTaskAt(-1, kLength, exactly(4), true); });
  both(
      "instant value", [&](ORXVeltManager& m) { return m.RestrictInstant("6", atLeast(2)); },
      [&](ORXVeltManager& m) { return m.RestrictInstantAt(6, atLeast(2)); });
  // 9 was not declared, and both forms have to refuse it alike.
  both(
      "unknown", [&](ORXVeltManager& m) { return m.RestrictInstant("9", atLeast(2)); },
      [&](ORXVeltManager& m) { return m.RestrictInstantAt(9, atLeast(2)); });
  both(
      "relation",
      [&](ORXVeltManager& m) { return m.AddTemporalRelation("3", "4", ORXVeltEndToEnd, atLeast(1), 1, ""); },
      [&](ORXVeltManager& m) { return m.AddTemporalRelationAt(3, 4, ORXVeltEndToEnd, atLeast(1), 1, ""); });
  both(
      "relation from 0",
      [&](ORXVeltManager& m) { return m.AddTemporalRelation("-1", "0", ORXVeltEndToStart, atLeast(0), 1, ""); },
      [&](ORXVeltManager& m) { return m.AddTemporalRelationAt(-1, 0, ORXVeltEndToStart, atLeast(0), 1, ""); });
  both(
      "bad code", [&](ORXVeltManager& m) { return m.AddTemporalRelation("3", "4", 9, atLeast(1), 1, ""); },
      [&](ORXVeltManager& m) { return m.AddTemporalRelationAt(3, 4, 9, atLeast(1), 1, ""); });

  for (ORXVeltManager* manager : {byName.get(), byPosition.get()}) ASSERT_EQ(manager->Propagate(1, 0, 0, false), S_OK);
  // The list includes instant 6, read here as a task too, and the undeclared 9, so refused reads
  // are compared as well as good ones.
  for (const int position : {1, 2, 3, 4, 5, 0, -1, 6, 9}) {
    for (const unsigned char part : {kStart, kEnd, kLength}) {
      // The two outputs start with different values. They can agree only if both calls write them,
      // also when the read is refused.
      std::int64_t named = -1;
      std::int64_t positioned = -2;
      EXPECT_EQ(byName->GetTaskValue(text(position).c_str(), part, named),
                byPosition->GetTaskValueAt(position, part, positioned))
          << position;
      EXPECT_EQ(named, positioned) << position << " part " << int(part);
    }
    std::int64_t named = -1;
    std::int64_t positioned = -2;
    EXPECT_EQ(byName->GetInstantValue(text(position).c_str(), named),
              byPosition->GetInstantValueAt(position, positioned))
        << position;
    EXPECT_EQ(named, positioned) << position;
  }
  // 3 starts at 7 at the earliest and 4 ends at least 1 after it.
  std::int64_t value = 0;
  // Equal answers could both be wrong, so two values are checked outright. "3" starts at 7 and,
  // with the default length, ends there, which puts the end of "4" at 7 + 1 = 8.
  ASSERT_EQ(byPosition->GetTaskValueAt(3, kStart, value), S_OK);
  EXPECT_EQ(value, 7);
  ASSERT_EQ(byPosition->GetTaskValueAt(4, kEnd, value), S_OK);
  EXPECT_EQ(value, 8);
}

// Every refused call returns E_INVALIDARG and leaves the network as it was:
// "T" still starts at 2 and lasts 3.
TEST_F(VeltPropagatorTest, RefusedCallsChangeNothing) {
  task("T", 2, 3);
  ASSERT_EQ(manager_->DeclareInstant("I"), S_OK);
  ASSERT_EQ(manager_->RestrictInstant("I", atLeast(1)), S_OK);
  // A bound of 100 lies far beyond every value expected here, so any refused call that took effect
  // would move "T" or "I" visibly.
  const ORXVeltValueInterval late = atLeast(100);
  struct Call {
    const char* what;
    HRESULT result;
  };
  // The calls run in order while the array is being filled, all of them before the solve below.
  // The null and unknown name rows use code 4, which is valid, so the name alone is the reason for
  // refusal.
  const Call calls[] = {
      {"null task name", manager_->DeclareTask(nullptr)},
      {"null instant name", manager_->DeclareInstant(nullptr)},
      {"null parent", manager_->AddChildTask(nullptr, "T")},
      {"unknown child", manager_->AddChildTask("T", "nobody")},
      {"instant as a child", manager_->AddChildTask("T", "I")},
      {"null restricted task", manager_->RestrictTask(nullptr, kStart, late, true)},
      {"unknown restricted task", manager_->RestrictTask("nobody", kStart, late, true)},
      {"instant restricted as a task", manager_->RestrictTask("I", kStart, late, true)},
      {"part 0", manager_->RestrictTask("T", 0, late, true)},
      {"part 4", manager_->RestrictTask("T", 4, late, true)},
      {"null instant", manager_->RestrictInstant(nullptr, late)},
      {"task restricted as an instant", manager_->RestrictInstant("T", late)},
      {"null from", manager_->AddTemporalRelation(nullptr, "T", 4, late, 1, "")},
      {"null to", manager_->AddTemporalRelation("I", nullptr, 4, late, 1, "")},
      {"unknown from", manager_->AddTemporalRelation("nobody", "T", 4, late, 1, "")},
      {"unknown to", manager_->AddTemporalRelation("I", "nobody", 4, late, 1, "")},
      {"code 0", manager_->AddTemporalRelation("I", "T", 0, late, 1, "")},
      {"code 3", manager_->AddTemporalRelation("I", "T", 3, late, 1, "")},
      {"code 8", manager_->AddTemporalRelation("I", "T", 8, late, 1, "")},
      {"code 255", manager_->AddTemporalRelation("I", "T", 255, late, 1, "")},
  };
  for (const Call& call : calls) EXPECT_EQ(call.result, E_INVALIDARG) << call.what;
  expectSolved();
  EXPECT_EQ(start("T"), 2);
  EXPECT_EQ(end("T"), 5);
  EXPECT_EQ(instantValue(*manager_, "I"), 1);

  // The output begins at 7 and reads 0 once the refused reads are done, just as after a read that
  // comes too early.
  std::int64_t value = 7;
  EXPECT_EQ(manager_->GetTaskValue(nullptr, kStart, value), E_INVALIDARG);
  EXPECT_EQ(manager_->GetTaskValue("nobody", kStart, value), E_INVALIDARG);
  EXPECT_EQ(manager_->GetTaskValue("I", kStart, value), E_INVALIDARG);
  EXPECT_EQ(manager_->GetTaskValue("T", 4, value), E_INVALIDARG);
  EXPECT_EQ(manager_->GetInstantValue(nullptr, value), E_INVALIDARG);
  EXPECT_EQ(manager_->GetInstantValue("T", value), E_INVALIDARG);
  EXPECT_EQ(value, 0);
}

TEST_F(VeltPropagatorTest, RelationsMayJoinAVariableToItself) {
  task("T", 0);
  // A start to end relation from a task to itself acts as a minimum length, so the end lands at 0
  // + 3.
  relation("T", "T", ORXVeltStartToEnd, atLeast(3));
  // A task inside itself only asks that its start and end be no earlier than themselves. Those are
  // cycles of zero lag, and only a positive sum is an error.
  ASSERT_EQ(manager_->AddChildTask("T", "T"), S_OK);
  expectSolved();
  EXPECT_EQ(end("T"), 3);
}

TEST_F(VeltPropagatorTest, PropagateSeesConstraintsAddedSinceTheLastOne) {
  task("A", 0, 4);
  task("B", std::nullopt, 1);
  relation("A", "B", ORXVeltEndToStart, atLeast(0));
  expectSolved();
  EXPECT_EQ(start("B"), 4);
  expectSolved();
  EXPECT_EQ(start("B"), 4);

  task("C", 10, 1);
  relation("C", "B", ORXVeltEndToStart, atLeast(0));
  // Adding constraints does not discard the last solution: B still reads 4 until the next
  // propagation. C was declared after that solve and has no value, hence E_FAIL.
  EXPECT_EQ(start("B"), 4);
  std::int64_t value = 0;
  EXPECT_EQ(manager_->GetTaskValue("C", kStart, value), E_FAIL);
  expectSolved();
  // C runs from 10 to 11 and now outweighs A's end at 4.
  EXPECT_EQ(start("B"), 11);

  // A to B and back gains 4 + 1 = 5. After this failure even B, which had a value a moment ago,
  // can no longer be read.
  relation("B", "A", ORXVeltEndToStart, atLeast(0));
  expectFailed();
  EXPECT_EQ(manager_->GetTaskValue("B", kStart, value), E_FAIL);
}

// Propagate keeps the graph between runs while no edge is added: what changes
// without one (a length, a placement's own graph, refused declarations that
// move the network's arrays) must still be seen.
TEST_F(VeltPropagatorTest, RepeatedPropagateSeesChangesThatAddNoEdge) {
  task("A", 0, 4);
  task("B");
  ASSERT_EQ(manager_->RestrictTask("B", kEnd, atMost(100), true), S_OK);
  relation("A", "B", ORXVeltEndToStart, atLeast(0));
  ASSERT_EQ(manager_->DeclareInstant("Deadline"), S_OK);
  ASSERT_EQ(manager_->RestrictInstant("Deadline", atMost(9)), S_OK);
  // "Floating" has no lower bound. It hangs from the deadline: it must end by 9, so with length 2
  // it starts at 7.
  task("Floating", std::nullopt, 2);
  relation("Floating", "Deadline", ORXVeltEndToStart, atLeast(0));
  // The second run changes nothing in between and has to give the same values from the graph that
  // was kept.
  for (int run = 0; run < 2; ++run) {
    expectSolved();
    EXPECT_EQ(start("B"), 4);
    EXPECT_EQ(start("Floating"), 7);
  }

  // The new length and start must both reach B: A runs from 2 to 6, and B from 6 to 6 + 3 = 9. The
  // deadline side is untouched, so "Floating" stays at 7.
  ASSERT_EQ(manager_->RestrictTask("B", kLength, exactly(3), true), S_OK);
  ASSERT_EQ(manager_->RestrictTask("A", kStart, atLeast(2), true), S_OK);
  for (int refused = 0; refused < 100; ++refused) ASSERT_EQ(manager_->DeclareTask("A"), E_INVALIDARG);
  expectSolved();
  EXPECT_EQ(start("B"), 6);
  EXPECT_EQ(end("B"), 9);
  EXPECT_EQ(start("Floating"), 7);
}

TEST_F(VeltPropagatorTest, UnreachedPointsTakeTheLatestValueTheirBoundsAllow) {
  ASSERT_EQ(manager_->DeclareInstant("Deadline"), S_OK);
  ASSERT_EQ(manager_->RestrictInstant("Deadline", atMost(7)), S_OK);
  task("A", std::nullopt, 3);
  task("B", 10, 1);
  // B starts at 10, so A must end by 10 - 2 = 8 and, being unreached itself, takes that latest
  // place: 5 to 8.
  relation("A", "B", ORXVeltEndToStart, atLeast(2));
  task("Y", std::nullopt, 2);
  relation("A", "Y", ORXVeltEndToStart, atLeast(0));
  task("X", std::nullopt, 2);
  task("Z", std::nullopt, 3);
  // Neither X nor Z has a bound from anywhere, so the pair floats together from 0 and keeps its
  // distance: Z starts at 2 + 1 = 3.
  relation("X", "Z", ORXVeltEndToStart, atLeast(1));
  expectSolved();
  EXPECT_EQ(instantValue(*manager_, "Deadline"), 7);
  EXPECT_EQ(start("A"), 5);
  EXPECT_EQ(end("A"), 8);
  EXPECT_EQ(start("B"), 10);
  EXPECT_EQ(start("Y"), 8);  // after A, floating from 0 otherwise
  EXPECT_EQ(start("X"), 0);
  EXPECT_EQ(end("X"), 2);
  EXPECT_EQ(start("Z"), 3);
}

TEST_F(VeltPropagatorTest, CyclesAmongUnreachedPointsAreFound) {
  struct Case {
    const char* what;
    bool boundedAbove;
  };
  // Points without a lower bound are placed differently depending on whether something limits them
  // from above. The same ring, gaining 2 per trip, has to be found in both situations.
  for (const Case& c : {Case{"floating", false}, Case{"bounded above", true}}) {
    SCOPED_TRACE(c.what);
    manager_ = createManager();
    task("X", std::nullopt, 1);
    task("Y", std::nullopt, 1);
    if (c.boundedAbove) {
      ASSERT_EQ(manager_->RestrictTask("X", kStart, atMost(10), true), S_OK);
    }
    relation("X", "Y", ORXVeltEndToStart, atLeast(0));
    relation("Y", "X", ORXVeltEndToStart, atLeast(0));
    const std::vector<ORXVeltError>& errors = expectFailed();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "Cycle of positive lag");
    EXPECT_TRUE(isRotationOf(itemsOf(errors[0]), Items{{"X", 1}, {"X", 2}, {"Y", 1}, {"Y", 2}}))
        << ::testing::PrintToString(itemsOf(errors[0]));
  }
}

TEST_F(VeltPropagatorTest, LatestValueBelowTheSmallestTimeFails) {
  ASSERT_EQ(manager_->DeclareInstant("I"), S_OK);
  ASSERT_EQ(manager_->DeclareInstant("J"), S_OK);
  ASSERT_EQ(manager_->RestrictInstant("J", atMost(kMin + 3)), S_OK);
  relation("I", "J", ORXVeltStartToStart, atLeast(5));
  const std::vector<ORXVeltError>& errors = expectFailed();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "Time out of range");
  EXPECT_EQ(itemsOf(errors[0]), (Items{{"I", 0}, {"J", 0}}));
}

// Managers built one after another in a storage scope take over the large
// arrays of those before them and still solve their own network: chains of
// tasks of length `length`, each after the one before, of sizes that repeat
// and change.
TEST(VeltStorageScopeTest, LaterManagersSolveTheirOwnNetworks) {
  // The scope is declared before the managers so that it outlives each of them and can hand on
  // what one leaves to the next.
  const ORXVeltStorageScope scope;
  // The sizes grow, repeat and shrink again, and the length differs every time. Values left over
  // from an earlier manager would therefore not match the expected ends.
  for (const auto& [tasks, length] :
       {std::pair{150000, 1}, std::pair{300000, 2}, std::pair{300000, 3}, std::pair{150000, 4}}) {
    SCOPED_TRACE(tasks);
    ManagerPtr manager = createManager();
    ASSERT_EQ(manager->Reserve(tasks, tasks), S_OK);
    for (int position = 1; position <= tasks; ++position) {
      ASSERT_EQ(manager->DeclareTaskAt(position), S_OK);
      ASSERT_EQ(manager->RestrictTaskAt(position, kLength, exactly(length), true), S_OK);
      if (position > 1) {
        ASSERT_EQ(manager->AddTemporalRelationAt(position - 1, position, ORXVeltEndToStart, atLeast(0), 1, ""), S_OK);
      }
    }
    // The only lower bound comes last, on the first task, and everything after it is reached
    // through the chain.
    ASSERT_EQ(manager->RestrictTaskAt(1, kStart, atLeast(0), true), S_OK);
    ASSERT_EQ(manager->Propagate(1, 0, 0, false), S_OK);
    for (const int position : {1, 2, tasks / 2, tasks}) {
      std::int64_t value = -1;
      ASSERT_EQ(manager->GetTaskValueAt(position, kEnd, value), S_OK);
      // From a start at 0, task p ends after p lengths: in the second network task 150000 ends at
      // 300000.
      EXPECT_EQ(value, std::int64_t{position} * length) << position;
    }
  }
}

// Half a million tasks, each after the next one declared: the walk over
// in-edges goes a million points deep.
TEST_F(VeltPropagatorTest, MillionPointChainsDoNotExhaustTheStack) {
  constexpr int kTasks = 500000;
  for (int i = 1; i <= kTasks; ++i) {
    const std::string name = std::to_string(i);
    ASSERT_EQ(manager_->DeclareTask(name.c_str()), S_OK);
    ASSERT_EQ(manager_->RestrictTask(name.c_str(), kLength, exactly(1), true), S_OK);
    if (i == 1) continue;
    const std::string previous = std::to_string(i - 1);
    // The relation runs from the newer task to the older one, against the order of declaration.
    // The last task declared is therefore the first in time.
    ASSERT_EQ(manager_->AddTemporalRelation(name.c_str(), previous.c_str(), 6, atLeast(0), 1, ""), S_OK);
  }
  ASSERT_EQ(manager_->RestrictTask(std::to_string(kTasks).c_str(), kStart, atLeast(0), true), S_OK);
  expectSolved();
  for (int i : {1, 2, 1000, kTasks - 1, kTasks}) {
    // With the last task at 0, each earlier declared one starts a step later: task 1 starts at
    // 499999.
    EXPECT_EQ(start(std::to_string(i).c_str()), kTasks - i) << i;
  }
}

// A chain of tasks whose last start a maximum lag ties back to the first: one
// component of 40,000 points, tight enough to hold or, one less, to fail.
TEST_F(VeltPropagatorTest, LongCycleThroughAMaximumLag) {
  constexpr int kTasks = 20000;
  // The chain alone puts the last start 19999 after the first. That maximum holds with no slack at
  // all, and 19998 makes a cycle that gains 1.
  for (const std::int64_t maximum : {std::int64_t{kTasks - 1}, std::int64_t{kTasks - 2}}) {
    SCOPED_TRACE(maximum);
    manager_ = createManager();
    for (int i = 1; i <= kTasks; ++i) {
      const std::string name = std::to_string(i);
      // The single lower bound sits in the middle, so the solution has to spread from it forwards
      // along the chain and back through the maximum lag.
      task(name.c_str(), i == kTasks / 2 ? std::optional<std::int64_t>(100) : std::nullopt, 1);
      if (i > 1) relation(std::to_string(i - 1).c_str(), name.c_str(), ORXVeltEndToStart, atLeast(0));
    }
    relation("1", std::to_string(kTasks).c_str(), ORXVeltStartToStart, atMost(maximum));
    if (maximum < kTasks - 1) {
      expectIncoherent("1", std::to_string(kTasks).c_str());
      continue;
    }
    expectSolved();
    // The lower bound of the middle task pulls the first one to 100 - (kTasks / 2 - 1).
    const std::int64_t first = 100 - (kTasks / 2 - 1);
    EXPECT_EQ(start("1"), first);
    EXPECT_EQ(start(std::to_string(kTasks).c_str()), first + kTasks - 1);
  }
}

// Maxima that bind, early and late in a long chain: each pulls its
// predecessor later, and nothing else moves.
TEST_F(VeltPropagatorTest, MaximumLagsThatBindPullTheirPredecessors) {
  constexpr int kTasks = 5000;
  // The tasks between these bounds pack tightly after "2", so task i starts at 48 + i up to the
  // jump at the end of the chain.
  const std::map<int, std::int64_t> earliestStarts = {{1, 0}, {2, 50}, {kTasks, 10000}};
  for (int i = 1; i <= kTasks; ++i) {
    const std::string name = std::to_string(i);
    const auto earliest = earliestStarts.find(i);
    task(name.c_str(), earliest == earliestStarts.end() ? std::nullopt : std::optional(earliest->second), 1);
    if (i > 1) relation(std::to_string(i - 1).c_str(), name.c_str(), ORXVeltEndToStart, atLeast(0));
  }
  // "2" stands at 50, so "1" must end at 40 or later and moves from 0 to 39.
  relation("1", "2", ORXVeltEndToStart, between(0, 10));
  // The last task is fixed by its bound at 10000, so the one before must end exactly there and
  // start at 9999. Packed along the chain it would start at 5047.
  relation(std::to_string(kTasks - 1).c_str(), std::to_string(kTasks).c_str(), ORXVeltEndToStart, exactly(0));
  expectSolved();
  EXPECT_EQ(start("1"), 39);
  EXPECT_EQ(start("2"), 50);
  EXPECT_EQ(start("3"), 51);
  // The pull stops here: task 4998 stays at 5046, because the relation before the last pair has no
  // maximum.
  EXPECT_EQ(start(std::to_string(kTasks - 2).c_str()), 48 + kTasks - 2);
  EXPECT_EQ(start(std::to_string(kTasks - 1).c_str()), 9999);
  EXPECT_EQ(start(std::to_string(kTasks).c_str()), 10000);
}

// Values by declaration order are those the names give, for tasks and
// instants, names counting from 1 or not; nothing before a solve or beyond
// the variables declared.
TEST_F(VeltPropagatorTest, DeclaredValuesAreThoseOfTheNames) {
  task("1", 2, 3);
  ASSERT_EQ(manager_->DeclareInstant("2"), S_OK);
  task("later", std::nullopt, 4);
  relation("1", "2", ORXVeltEndToStart, atLeast(1));
  relation("2", "later", ORXVeltStartToStart, atLeast(2));
  // These locals hide the fixture's start() and end(), hence the this-> further down.
  std::int64_t start = 7;
  std::int64_t end = 7;
  EXPECT_EQ(manager_->GetDeclaredValues(0, start, end), E_FAIL);
  EXPECT_EQ(start, 0);
  expectSolved();

  struct Expected {
    std::int64_t start;
    std::int64_t end;
  };
  // By declaration order: "1" from 2 to 5, the instant at 5 + 1 = 6 as both start and end, and
  // "later" from 6 + 2 = 8 to 12.
  const Expected expected[] = {{2, 5}, {6, 6}, {8, 12}};
  for (std::int32_t declared = 0; declared < 3; ++declared) {
    ASSERT_EQ(manager_->GetDeclaredValues(declared, start, end), S_OK) << declared;
    EXPECT_EQ(start, expected[declared].start) << declared;
    EXPECT_EQ(end, expected[declared].end) << declared;
  }
  EXPECT_EQ(this->start("later"), 8);
  EXPECT_EQ(instantValue(*manager_, "2"), 6);
  // Declaration numbers count from 0, so with three variables 3 is the first one beyond.
  for (const std::int32_t beyond : {-1, 3}) {
    EXPECT_EQ(manager_->GetDeclaredValues(beyond, start, end), E_INVALIDARG) << beyond;
  }
}

// A range read gives, entry by entry and in its answer, what the single calls
// give: before a solve, from a full solve, after a change taken in
// incrementally, with a variable declared since the last solve, and with
// values placed for unreached points.
TEST_F(VeltPropagatorTest, DeclaredValueRangeReadsWhatSingleCallsRead) {
  // Builds the expected result from single reads and compares the whole range against it. It is
  // called again after each change of state, with the state's name for the messages.
  const auto expectRangesMatchSingleCalls = [&](const char* state) {
    struct Window {
      std::int32_t first;
      std::int32_t count;
    };
    // With three variables the windows cover a full read, parts of it, one running over the end,
    // one starting before 0, two wholly outside and an empty one. Once a fourth is declared, {0,
    // 4} and {3, 1} reach it.
    for (const Window window : {Window{0, 4}, Window{0, 3}, Window{1, 2}, Window{2, 3}, Window{-1, 2}, Window{3, 1},
                                Window{5, 1}, Window{0, 0}}) {
      // The buffers are filled with 7, so an entry that the range read leaves unwritten differs
      // from the single read, which gives 0 where it fails.
      std::vector<std::int64_t> starts(static_cast<std::size_t>(window.count), 7);
      std::vector<std::int64_t> ends(static_cast<std::size_t>(window.count), 7);
      HRESULT expectedAnswer = S_OK;
      std::vector<std::int64_t> expectedStarts(starts.size());
      std::vector<std::int64_t> expectedEnds(ends.size());
      for (std::int32_t i = 0; i < window.count; ++i) {
        const HRESULT one = manager_->GetDeclaredValues(window.first + i, expectedStarts[i], expectedEnds[i]);
        // The range answers with the first failure it meets, while the entries after it must still
        // be filled in.
        if (FAILED(one) && SUCCEEDED(expectedAnswer)) expectedAnswer = one;
      }
      EXPECT_EQ(manager_->GetDeclaredValueRange(window.first, window.count, starts.data(), ends.data()), expectedAnswer)
          << state << " from " << window.first << " count " << window.count;
      EXPECT_EQ(starts, expectedStarts) << state << " from " << window.first;
      EXPECT_EQ(ends, expectedEnds) << state << " from " << window.first;
    }
  };
  task("1", 2, 3);
  ASSERT_EQ(manager_->DeclareInstant("2"), S_OK);
  task("later", std::nullopt, 4);
  relation("1", "2", ORXVeltEndToStart, atLeast(1));
  relation("2", "later", ORXVeltStartToStart, atLeast(2));
  expectRangesMatchSingleCalls("before a solve");
  expectSolved();
  expectRangesMatchSingleCalls("solved");
  std::int64_t starts[3] = {};
  std::int64_t ends[3] = {};
  ASSERT_EQ(manager_->GetDeclaredValueRange(0, 3, starts, ends), S_OK);
  // Checks against known numbers, since the comparison above would also pass if both ways of
  // reading were wrong alike.
  EXPECT_EQ(ends[1], 6);
  EXPECT_EQ(starts[2], 8);

  // The two added units carry through: "1" ends at 7, the instant moves to 8 and "later" starts at
  // 10.
  ASSERT_EQ(manager_->ChangeTaskLength("1", exactly(5)), S_OK);
  expectSolved();
  expectRangesMatchSingleCalls("changed");
  ASSERT_EQ(manager_->GetDeclaredValueRange(0, 3, starts, ends), S_OK);
  EXPECT_EQ(ends[0], 7);
  EXPECT_EQ(starts[2], 10);

  // Until the next solve the new task is a declared variable without a value, in the same range as
  // three that can be read. Afterwards it has one although no lower bound reaches it.
  task("free", std::nullopt, 1);
  expectRangesMatchSingleCalls("declared since");
  expectSolved();
  expectRangesMatchSingleCalls("placed");

  // Tasks only, whose points the manager finds from their places.
  manager_ = createManager();
  task("1", 2, 3);
  task("later", std::nullopt, 4);
  relation("1", "later", ORXVeltEndToStart, atLeast(1));
  expectSolved();
  // This task is declared after the solve, so the windows that include index 2 meet a variable
  // without a value.
  task("since", 0, 1);
  expectRangesMatchSingleCalls("tasks only");
  std::int64_t start = 0;
  std::int64_t end = 0;
  ASSERT_EQ(manager_->GetDeclaredValues(1, start, end), S_OK);
  EXPECT_EQ(start, 6);
  EXPECT_EQ(end, 10);
  // Index 2 exists but is unsolved, which gives E_FAIL. E_INVALIDARG is kept for indices that
  // belong to no variable.
  EXPECT_EQ(manager_->GetDeclaredValues(2, start, end), E_FAIL);
  // A window that stops before the unsolved task still succeeds, with the values of the last
  // solve.
  ASSERT_EQ(manager_->GetDeclaredValueRange(0, 2, starts, ends), S_OK);
  EXPECT_EQ(starts[0], 2);
  EXPECT_EQ(ends[0], 5);
  EXPECT_EQ(ends[1], 10);
}

}  // namespace
