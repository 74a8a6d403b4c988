// Copies of a propagated network that change only task lengths: against a
// manager stated afresh with the same lengths, on random networks, and the
// cases where a copy cannot be made or a length cannot be set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ORXVeltLatestValues.h"
#include "ORXVeltLengthVariant.h"
#include "VeltTestSupport.h"

namespace {

using namespace velt_test;

// A random network as the passes state them: a tree of tasks held by
// containment (a few instants among the leaves), fixed leaf lengths, some
// lower bounds, and relations between leaves of every code, some with a
// maximum that binds.
struct RandomNetwork {
  // Both ends are variable numbers, the index into `instant` and `parent`, not positions in
  // `leaves`.
  struct Relation {
    int from;
    int to;
    unsigned char code;
    ORXVeltValueInterval lag;
  };
  // `instant` and `parent` run in parallel, indexed by variable. Variable 0 is the top: it is a
  // task and has no parent (-1).
  std::vector<char> instant;
  std::vector<int> parent;
  std::vector<int> leaves;  // leaf tasks
  std::vector<std::pair<int, std::int64_t>> lowerBounds;
  std::vector<Relation> relations;

  // The constructor draws in a fixed order from the caller's generator, so one more or one fewer
  // draw here changes each later network and length of the run.
  explicit RandomNetwork(Random& random) {
    instant.push_back(0);
    parent.push_back(-1);
    for (int variable = 1; variable < 40; ++variable) {
      // A parent has a lower number than its child, so the tree cannot loop. An instant cannot
      // hold children: when one is drawn, its own parent takes its place. That parent is a task,
      // because it was picked by the same rule, so one step up is enough.
      int chosen = static_cast<int>(random.between(0, variable - 1));
      while (instant[static_cast<std::size_t>(chosen)] != 0) chosen = parent[static_cast<std::size_t>(chosen)];
      parent.push_back(chosen);
      instant.push_back(random.percent(8) ? 1 : 0);
    }
    // Whether a variable is a leaf is known only once the whole tree is drawn, hence a second
    // pass.
    std::vector<char> hasChildren(instant.size(), 0);
    for (std::size_t variable = 1; variable < instant.size(); ++variable)
      hasChildren[static_cast<std::size_t>(parent[variable])] = 1;
    // The variables without children, instants included, in ascending order. The last variable is
    // one of them, so the list is not empty and the draws below have a valid range.
    std::vector<int> ends;
    for (int variable = 1; variable < static_cast<int>(instant.size()); ++variable) {
      if (hasChildren[static_cast<std::size_t>(variable)] != 0) continue;
      ends.push_back(variable);
      if (instant[static_cast<std::size_t>(variable)] == 0) leaves.push_back(variable);
      if (random.percent(10)) lowerBounds.emplace_back(variable, random.between(0, 50));
    }
    // Relations run forward in the list of leaves, so that only bounded lags
    // can close a cycle.
    for (int count = 0; count < 25; ++count) {
      const auto first = static_cast<std::size_t>(random.between(0, static_cast<std::int64_t>(ends.size()) - 1));
      const auto second = static_cast<std::size_t>(random.between(0, static_cast<std::int64_t>(ends.size()) - 1));
      // Drawing the same end twice would relate a variable to itself. The draw is dropped, not
      // repeated, so a network may have fewer than 25 relations.
      if (first == second) continue;
      // Ordering the two positions makes the relation run forward: draws of 5 and 2 relate
      // `ends[2]` to `ends[5]`.
      const int from = ends[std::min(first, second)];
      const int to = ends[std::max(first, second)];
      const auto code = static_cast<unsigned char>(random.between(ORXVeltStartToStart, ORXVeltEndToEnd));
      // A negative delay lets the second end come before the first, by up to 5.
      const std::int64_t delay = random.between(-5, 10);
      ORXVeltValueInterval lag = atLeast(delay);
      // The width may be 0, which makes the lag exact: a delay of 3 then gives [3, 3].
      if (random.percent(15)) lag = between(delay, delay + random.between(0, 40));
      relations.push_back({from, to, code, lag});
    }
  }

  // Names count from 1 and variables from 0, so variable 0 is "1", the top.
  static std::string Name(int variable) { return std::to_string(variable + 1); }

  // A manager holding the network with `lengths` for the leaves.
  ManagerPtr State(const std::vector<std::int64_t>& lengths) const {
    // Variables are declared in the order of their numbers, because the copy addresses them by
    // number while the manager goes by name. Declaring tasks and instants in separate loops would
    // break that match.
    ManagerPtr manager = createManager();
    for (std::size_t variable = 0; variable < instant.size(); ++variable) {
      const std::string name = Name(static_cast<int>(variable));
      EXPECT_EQ(instant[variable] != 0 ? manager->DeclareInstant(name.c_str()) : manager->DeclareTask(name.c_str()),
                S_OK);
    }
    EXPECT_EQ(manager->RestrictTask("1", ORXVeltTaskStart, atLeast(0), true), S_OK);
    for (std::size_t variable = 1; variable < instant.size(); ++variable) {
      const std::string name = Name(static_cast<int>(variable));
      const std::string parentName = Name(parent[variable]);
      // An instant is held in its parent by two relations: the parent's start is no later than the
      // instant, and its end no earlier.
      if (instant[variable] != 0) {
        manager->AddTemporalRelation(name.c_str(), parentName.c_str(), ORXVeltStartToStart, atMost(0), 1, "");
        manager->AddTemporalRelation(name.c_str(), parentName.c_str(), ORXVeltStartToEnd, atLeast(0), 1, "");
      } else {
        manager->AddChildTask(parentName.c_str(), name.c_str());
      }
    }
    for (const auto& [variable, bound] : lowerBounds) {
      const std::string name = Name(variable);
      if (instant[static_cast<std::size_t>(variable)] != 0) {
        manager->RestrictInstant(name.c_str(), atLeast(bound));
      } else {
        manager->RestrictTask(name.c_str(), ORXVeltTaskStart, atLeast(bound), true);
      }
    }
    // `lengths` runs parallel to `leaves`, not to the variables, and needs an entry for each leaf.
    for (std::size_t leaf = 0; leaf < leaves.size(); ++leaf) {
      manager->RestrictTask(Name(leaves[leaf]).c_str(), ORXVeltTaskLength, exactly(lengths[leaf]), true);
    }
    for (const Relation& relation : relations) {
      manager->AddTemporalRelation(Name(relation.from).c_str(), Name(relation.to).c_str(), relation.code, relation.lag,
                                   1, "");
    }
    return manager;
  }
};

// Zero is among the lengths drawn, so tasks that end where they start are covered too.
std::vector<std::int64_t> RandomLengths(Random& random, std::size_t count) {
  std::vector<std::int64_t> lengths;
  for (std::size_t i = 0; i < count; ++i) lengths.push_back(random.between(0, 30));
  return lengths;
}

// A start or an end as a fresh manager reads it, by the variable's kind.
std::int64_t ValueOf(const ORXVeltManager& manager, const std::string& name, bool isInstant, unsigned char part) {
  // An instant has a single value, so `part` is ignored and its start and end read the same.
  return isInstant ? instantValue(manager, name.c_str()) : taskValue(manager, name.c_str(), part);
}

// Two independent ways to the same answer: one copy gets new lengths round after round, while a
// fresh manager is stated from nothing with those lengths. They must agree on success or failure,
// earliest and latest values, and what is critical.
TEST(VeltLengthVariantTest, MatchesAFreshNetworkOfTheSameLengths) {
  // The fixed seed gives the same networks on each run, which the counts checked at the end rely
  // on.
  Random random(17);
  int solvedRounds = 0;
  int failedRounds = 0;
  for (int trial = 0; trial < 60; ++trial) {
    const RandomNetwork network(random);
    ManagerPtr base = network.State(RandomLengths(random, network.leaves.size()));
    // A copy can be made only after a successful Propagate, so networks that fail with their first
    // lengths are passed over.
    if (base->Propagate(1, 0, 0, false) != S_OK) continue;
    // The caller owns the copy. Declared after `base`, it is destroyed before it.
    const std::unique_ptr<ORXVeltLengthVariant> copy(dynamic_cast<ORXVeltLengthVariants&>(*base).CreateLengthVariant());
    ASSERT_NE(copy, nullptr);
    const auto count = static_cast<std::int32_t>(network.instant.size());
    // The same copy serves all five rounds, so a round that follows a failed one also shows that
    // the failure left nothing behind.
    for (int round = 0; round < 5; ++round) {
      SCOPED_TRACE(testing::Message() << "trial " << trial << ", round " << round);
      const std::vector<std::int64_t> lengths = RandomLengths(random, network.leaves.size());
      for (std::size_t leaf = 0; leaf < lengths.size(); ++leaf) {
        ASSERT_EQ(copy->SetFixedLength(network.leaves[leaf], lengths[leaf]), S_OK);
      }
      ManagerPtr fresh = network.State(lengths);
      const bool solved = fresh->Propagate(1, 0, 0, false) == S_OK;
      ASSERT_EQ(copy->Propagate() == S_OK, solved);
      if (!solved) {
        ++failedRounds;
        // One buffer can stand for both starts and ends, since the call must fail and the contents
        // are not looked at.
        std::vector<std::int64_t> none(1);
        EXPECT_EQ(copy->GetDeclaredValueRange(0, 1, none.data(), none.data()), E_FAIL);
        continue;
      }
      ++solvedRounds;
      std::vector<std::int64_t> starts(static_cast<std::size_t>(count)), ends(starts.size());
      std::vector<std::int64_t> latestStarts(starts.size()), latestEnds(starts.size());
      std::vector<std::uint8_t> critical(starts.size());
      ASSERT_EQ(copy->GetDeclaredValueRange(0, count, starts.data(), ends.data()), S_OK);
      // The horizon is the top's earliest end, so whatever determines that end has no room to
      // move. Both sides must be given the same horizon for their latest values to compare.
      const std::int64_t horizon = taskValue(*fresh, "1", ORXVeltTaskEnd);
      auto& latest = dynamic_cast<ORXVeltLatestValues&>(*fresh);
      ASSERT_EQ(latest.PropagateLatest("1", ORXVeltTaskEnd, horizon), S_OK);
      ASSERT_EQ(copy->PropagateLatest(0, ORXVeltTaskEnd, horizon), S_OK);
      ASSERT_EQ(copy->GetLatestValueRange(0, count, latestStarts.data(), latestEnds.data()), S_OK);
      ASSERT_EQ(copy->FindCritical(0, ORXVeltTaskEnd), S_OK);
      ASSERT_EQ(copy->GetCriticalRange(0, count, critical.data()), S_OK);
      for (std::int32_t variable = 0; variable < count; ++variable) {
        const std::string name = RandomNetwork::Name(variable);
        const bool isInstant = network.instant[static_cast<std::size_t>(variable)] != 0;
        EXPECT_EQ(starts[variable], ValueOf(*fresh, name, isInstant, ORXVeltTaskStart)) << name;
        EXPECT_EQ(ends[variable], ValueOf(*fresh, name, isInstant, ORXVeltTaskEnd)) << name;
        std::int64_t latestStart = 0, latestEnd = 0;
        if (isInstant) {
          latest.GetLatestInstantValue(name.c_str(), latestStart);
          latestEnd = latestStart;
        } else {
          latest.GetLatestTaskValue(name.c_str(), ORXVeltTaskStart, latestStart);
          latest.GetLatestTaskValue(name.c_str(), ORXVeltTaskEnd, latestEnd);
        }
        EXPECT_EQ(latestStarts[variable], latestStart) << name;
        EXPECT_EQ(latestEnds[variable], latestEnd) << name;
        // The start and end of a container can have different room, and the smaller decides. With
        // a start of 3 and latest start of 5, but an end and latest end of 10, the minimum of 2
        // and 0 is 0: critical.
        const bool noFloat = std::min(latestStart - starts[variable], latestEnd - ends[variable]) <= 0;
        EXPECT_EQ(critical[variable] != 0, noFloat) << name;
      }
    }
  }
  // The networks were chosen so that both kinds of rounds occur.
  EXPECT_GT(solvedRounds, 50);
  // Without enough failed rounds, the agreement on failure would hardly be tested, and the test
  // could pass on solved networks alone.
  EXPECT_GT(failedRounds, 5);
}

// The names "1", "2" and "3" are variables 0, 1 and 2 to the copy: a top, a task of length 4
// inside it, and an instant at or after that task's end.
TEST(VeltLengthVariantTest, IsMadeOnlyFromASolvedNetworkAndTakesOnlyTaskLengths) {
  ManagerPtr manager = createManager();
  ASSERT_EQ(manager->DeclareTask("1"), S_OK);
  ASSERT_EQ(manager->DeclareTask("2"), S_OK);
  ASSERT_EQ(manager->DeclareInstant("3"), S_OK);
  ASSERT_EQ(manager->RestrictTask("1", ORXVeltTaskStart, atLeast(0), true), S_OK);
  ASSERT_EQ(manager->AddChildTask("1", "2"), S_OK);
  ASSERT_EQ(manager->RestrictTask("2", ORXVeltTaskLength, exactly(4), true), S_OK);
  ASSERT_EQ(manager->AddTemporalRelation("2", "3", ORXVeltEndToStart, atLeast(0), 1, ""), S_OK);
  const auto& variants = dynamic_cast<ORXVeltLengthVariants&>(*manager);
  // Before the first Propagate there is no solved network to copy, and the result is null, not an
  // error code.
  EXPECT_EQ(variants.CreateLengthVariant(), nullptr);
  ASSERT_EQ(manager->Propagate(1, 0, 0, false), S_OK);
  const std::unique_ptr<ORXVeltLengthVariant> copy(variants.CreateLengthVariant());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->SetFixedLength(2, 5), E_INVALIDARG);   // an instant
  EXPECT_EQ(copy->SetFixedLength(3, 5), E_INVALIDARG);   // beyond the variables
  EXPECT_EQ(copy->SetFixedLength(1, -1), E_INVALIDARG);  // a negative length
  std::int64_t start = 0, end = 0;
  // The copy comes from a solved network but offers no values until its own Propagate has
  // succeeded.
  EXPECT_EQ(copy->GetDeclaredValueRange(0, 1, &start, &end), E_FAIL);
  ASSERT_EQ(copy->SetFixedLength(1, 7), S_OK);
  ASSERT_EQ(copy->Propagate(), S_OK);
  std::int64_t starts[3], ends[3];
  ASSERT_EQ(copy->GetDeclaredValueRange(0, 3, starts, ends), S_OK);
  // The task starts at 0 with its parent and lasts 7, so it ends at 7, and the instant follows
  // with a lag of 0.
  EXPECT_EQ(ends[1], 7);
  EXPECT_EQ(starts[2], 7);
  // The manager keeps its own length.
  EXPECT_EQ(taskValue(*manager, "2", ORXVeltTaskEnd), 4);
  // The arguments are a first variable and a count: two from variable 2 would reach variable 3,
  // past the last one.
  EXPECT_EQ(copy->GetDeclaredValueRange(2, 2, starts, ends), E_INVALIDARG);
}

}  // namespace
