// The editable network keeps its Velt networks between solves and changes
// them with each duration or relation edit. Random sequences of mostly such
// edits, with an odd change of shape, solved after every edit, must give at
// every step what a fresh network given the same edits gives; and the kept
// networks must have served most solves, failed ones and their mends among them.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/RandomEditedNetwork.h"

namespace {

bool ChangesShape(EditKind kind) {
  switch (kind) {
    case EditKind::ChangeDuration:
    case EditKind::AddConstraint:
    case EditKind::RemoveConstraints:
    case EditKind::RemoveConstraint:
      return false;
    default:
      return true;
  }
}

// Random edits of which about one in ten changes the shape. Now and then a
// precedence against a relation of the model closes a loop, and a later
// edit removes it again.
std::vector<NetworkEdit> MostlyKeptEdits(RandomChoices& choices, const RandomModel& model, std::size_t count) {
  std::vector<NetworkEdit> edits;
  std::vector<NetworkEdit> mends;
  while (edits.size() < count) {
    for (const NetworkEdit& edit : MakeRandomEdits(choices, model, 8)) {
      if (ChangesShape(edit.kind) && !choices.Percent(10)) continue;
      edits.push_back(edit);
      if (!mends.empty() && choices.Percent(40)) {
        edits.push_back(mends.back());
        mends.pop_back();
      }
      if (model.relations.empty() || !choices.Percent(20)) continue;
      const ModelRelation& relation =
          model.relations[static_cast<std::size_t>(choices.Below(static_cast<int>(model.relations.size())))];
      NetworkEdit loop;
      loop.kind = EditKind::AddConstraint;
      loop.first = relation.successor;
      loop.second = relation.predecessor;
      loop.type = 1;
      edits.push_back(loop);
      loop.kind = EditKind::RemoveConstraint;
      mends.push_back(loop);
    }
  }
  edits.resize(count);
  return edits;
}

TEST(KeptNetworkEdits, EveryStepMatchesAFreshNetworkWithTheSameEdits) {
  int solvesOnKeptNetworks = 0;
  int mendedFailures = 0;
  for (std::uint64_t seed = 1; seed <= 120; ++seed) {
    RandomChoices choices(seed);
    const RandomModel model = MakeRandomModel(choices);
    const std::vector<NetworkEdit> edits = MostlyKeptEdits(choices, model, 16);
    ASSERT_EQ(FirstDifference(model, edits), "") << "seed " << seed;

    EditedNetwork network(model);
    network.SolveBoth();
    bool failedBefore = false;
    for (const NetworkEdit& edit : edits) {
      network.Apply(edit);
      if (network.Service().HoldsKeptNetwork(1)) ++solvesOnKeptNetworks;
      const bool failed = network.SolveBoth().warnings != "|";
      if (failedBefore && !failed) ++mendedFailures;
      failedBefore = failed;
    }
  }
  EXPECT_GE(solvesOnKeptNetworks, 800);
  EXPECT_GE(mendedFailures, 20);
}

// A caller's change to an activity between solves, found by the kept pass
// partway through its walk, must leave the same writes in every activity as
// a network that states the pass anew: none of the writes the kept pass made
// before it found the change may appear twice. Both networks are solved once
// before the change, so that what an activity keeps from that solve (one that
// only a collapsed activity's spreading reached) is the same in both.
TEST(KeptNetworkEdits, ChangesBetweenSolvesWriteWhatAFreshNetworkWrites) {
  struct Change {
    const char* name;
    int actor;  // counted from the last actor backwards when negative
    void (*apply)(ReferenceActivity&);
  };
  const Change changes[] = {
      {"a late duration", -1, [](ReferenceActivity& a) { a.SetNominalDurations(7.5, 7.5, 7.5); }},
      {"a late lower bound", -1, [](ReferenceActivity& a) { a.SetTimeLowerBound(40.0); }},
      {"a middle duration", -4, [](ReferenceActivity& a) { a.SetNominalDurations(0.0, 0.0, 0.0); }},
      {"the root's lower bound", 0, [](ReferenceActivity& a) { a.SetTimeLowerBound(3.0); }},
      {"a late bound range", -1, [](ReferenceActivity& a) { a.SetTimeBoundRange({.earliestEnd = 45.0}); }},
      {"a middle bound range that cannot hold", -3,
       [](ReferenceActivity& a) { a.SetTimeBoundRange({.latestStart = -1.0}); }},
      {"an early expansion turned", 1, [](ReferenceActivity& a) { a.SetExpanded(!a.IsExpanded()); }},
      {"a late expansion turned", -2, [](ReferenceActivity& a) { a.SetExpanded(!a.IsExpanded()); }},
  };
  int changedOnKeptNetworks = 0;
  for (const Change& change : changes) {
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
      RandomChoices choices(seed);
      const RandomModel model = MakeRandomModel(choices);
      EditedNetwork edited(model);
      edited.SolveBoth();
      ReferenceActivity* activity = edited.Activity(change.actor);
      if (activity == nullptr) continue;
      changedOnKeptNetworks += edited.Service().HoldsKeptNetwork(1) ? 1 : 0;
      change.apply(*activity);
      const NetworkSnapshot kept = edited.SolveBoth();

      EditedNetwork fresh(model);
      fresh.SolveBothStatedAnew();
      change.apply(*fresh.Activity(change.actor));
      EXPECT_EQ(SnapshotDifference(kept, fresh.SolveBothStatedAnew()), "") << change.name << ", seed " << seed;
    }
  }
  EXPECT_GE(changedOnKeptNetworks, 90);
}

// The unit solvers of the network's tree, breadth first from the root.
std::vector<VKTUnitTimeSolver*> TreeOf(EditedNetwork& network) {
  std::vector<VKTUnitTimeSolver*> solvers{network.Solver().GetRootSolver()};
  for (std::size_t head = 0; head < solvers.size(); ++head) {
    if (const ORXRawCollPV* children = ChildrenOf(*solvers[head])) {
      for (void* child : *children) {
        if (child != nullptr) solvers.push_back(static_cast<VKTUnitTimeSolver*>(child));
      }
    }
  }
  return solvers;
}

std::vector<std::string> NamesOf(EditedNetwork& network) {
  std::vector<std::string> names;
  for (VKTUnitTimeSolver* solver : TreeOf(network)) names.push_back(solver->Name().Text());
  return names;
}

// A caller may rename the unit solvers between solves (the tree is reached
// from the root solver): the next solve over the kept networks names each
// after its position again, as one that states the networks anew does, and
// writes the same.
TEST(KeptNetworkEdits, SolversRenamedBetweenSolvesAreNamedAsAFreshSolveNamesThem) {
  const auto renamed = [](const std::string& own, const std::string& next, std::size_t turn) {
    const std::string names[] = {"", "x", next, "0" + own, own + " ", "-" + own, own + own};
    return names[turn % std::size(names)];
  };
  int renamedOnKeptNetworks = 0;
  for (std::uint64_t seed = 1; seed <= 30; ++seed) {
    RandomChoices choices(seed);
    const RandomModel model = MakeRandomModel(choices);
    EditedNetwork edited(model);
    edited.SolveBoth();
    renamedOnKeptNetworks += edited.Service().HoldsKeptNetwork(1) ? 1 : 0;
    const std::vector<VKTUnitTimeSolver*> solvers = TreeOf(edited);
    const std::vector<std::string> before = NamesOf(edited);
    for (std::size_t index = 0; index < solvers.size(); ++index) {
      const std::string& next = before[(index + 1) % before.size()];
      solvers[index]->SetName(ORXUnicodeString(renamed(before[index], next, index + seed)));
    }
    const NetworkSnapshot kept = edited.SolveBoth();

    EditedNetwork fresh(model);
    fresh.SolveBothStatedAnew();
    EXPECT_EQ(SnapshotDifference(kept, fresh.SolveBothStatedAnew()), "") << "seed " << seed;
    EXPECT_EQ(NamesOf(edited), NamesOf(fresh)) << "seed " << seed;
  }
  EXPECT_GE(renamedOnKeptNetworks, 20);
}

}  // namespace

namespace {

// A root over A (2) and B (3), A before B.
ActivityTree TwoInARow() {
  return ActivityTreeBuilder("root").Child("A", 2.0, "root").Child("B", 3.0, "root").Precedence("A", "B").Build();
}

// A built and linked editable network of the tree.
VKTModelCustomizedTimeSolver* EditableNetworkOf(ActivityTree& tree) {
  auto* solver = new VKTModelCustomizedTimeSolver(tree.Handle("root"), 1, 4);
  solver->CreateSolversFromDatabaseModel();
  solver->LinkSolversFromDatabaseModel();
  return solver;
}

// A caller may change the activities between two solves; the kept network
// then gives way to one stated from the activities as they are.
TEST(KeptNetworkEdits, ActivitiesChangedBetweenSolvesAreSolvedAsTheyAreNow) {
  ActivityTree tree = TwoInARow();
  VKTModelCustomizedTimeSolver* solver = EditableNetworkOf(tree);
  ORXHashObject results(16);
  ORXUnicodeString warnings;
  const auto spanOf = [&](const char* name) { return RecordSpanOf(results, tree.Handle(name)); };
  solver->FullSolve(VKTITimedActivityTimeType(11), results, warnings);
  EXPECT_EQ(spanOf("B"), (Span{2.0, 5.0}));

  tree["A"]->SetNominalDurations(4.0, 4.0, 4.0);
  solver->FullSolve(VKTITimedActivityTimeType(11), results, warnings);
  EXPECT_EQ(spanOf("B"), (Span{4.0, 7.0}));

  tree["B"]->SetTimeLowerBound(6.0);
  solver->FullSolve(VKTITimedActivityTimeType(11), results, warnings);
  EXPECT_EQ(spanOf("B"), (Span{6.0, 9.0}));
  EXPECT_EQ(std::string(warnings.Text()), "");

  // A range that cannot hold fails; the same range made wider holds again.
  tree["B"]->SetTimeBoundRange({.latestEnd = 8.0});
  solver->FullSolve(VKTITimedActivityTimeType(11), results, warnings);
  EXPECT_NE(std::string(warnings.Text()), "");
  tree["B"]->SetTimeBoundRange({.latestEnd = 9.0});
  solver->FullSolve(VKTITimedActivityTimeType(11), results, warnings);
  EXPECT_EQ(std::string(warnings.Text()), "");
  EXPECT_EQ(spanOf("B"), (Span{6.0, 9.0}));
  tree["A"]->SetTimeBoundRange({.earliestStart = 1.0, .latestStart = 1.0});
  solver->FullSolve(VKTITimedActivityTimeType(11), results, warnings);
  EXPECT_EQ(spanOf("A"), (Span{1.0, 5.0}));
  EXPECT_EQ(spanOf("B"), (Span{6.0, 9.0}));

  solver->Release();
  ReleaseResults(results);
}

// An activity that is a child of two parents has a unit solver under each,
// and both fill its one record: the read-back in list order (breadth first),
// then the alignment, which writes a leaf's start again in its own order
// (depth first). X is at depth 3 under P1/Q, after A, and at depth 2 under
// P2, which starts at 10, so the read-back ends on X under Q and the
// alignment on X under P2.
TEST(KeptNetworkEdits, AnActivityUnderTwoParentsGetsTheRecordOfBothOrders) {
  ActivityTree tree = ActivityTreeBuilder("root")
                          .Child("P1", 0.0, "root")
                          .Child("P2", 0.0, "root")
                          .Child("Q", 0.0, "P1")
                          .Child("A", 2.0, "Q")
                          .Child("X", 1.0, "Q")
                          .Precedence("A", "X")
                          .LowerBound("P2", 10.0)
                          .Build();
  tree["P2"]->AddChild(tree["X"]);
  VKTModelCustomizedTimeSolver* solver = EditableNetworkOf(tree);
  ORXHashObject results(16);
  ORXUnicodeString warnings;
  const auto type = VKTITimedActivityTimeType(11);
  solver->FullSolve(type, results, warnings);
  // The second solve runs on the kept network.
  solver->ChangeDurationSolver(tree.Handle("A"), 4.0);
  solver->FullSolve(type, results, warnings);
  EXPECT_TRUE(solver->GetService()->HoldsKeptNetwork(11));
  const auto spanOf = [&](const char* name) { return RecordSpanOf(results, tree.Handle(name)); };
  // The start of X under P2, the end of X under Q (4 + 1).
  EXPECT_EQ(spanOf("X"), (Span{10.0, 5.0}));
  EXPECT_EQ(spanOf("Q"), (Span{0.0, 5.0}));
  EXPECT_EQ(spanOf("P2"), (Span{10.0, 11.0}));
  EXPECT_EQ(spanOf("root"), (Span{0.0, 11.0}));
  solver->Release();
  ReleaseResults(results);
}

}  // namespace

namespace {

// What a caller may do to the table of result records between two solves.
// A solve that finds the records through what it kept from the last one must
// still fill exactly the records the table holds now.
struct TableChange {
  const char* name;
  // Changes `tables[0]`, or turns the solve to `tables[1]` by answering 1.
  int (*apply)(std::optional<ORXHashObject> (&tables)[2], ActivityTree& tree);
};

int EditValues(std::optional<ORXHashObject> (&tables)[2], ActivityTree& tree) {
  VKTTimeSolverResults* record = ResultOf(*tables[0], tree.Handle("A"));
  record->SetStartTime(-9.0);
  record->SetEndTime(-9.0);
  return 0;
}

int ReplaceRecord(std::optional<ORXHashObject> (&tables)[2], ActivityTree& tree) {
  VKTTimeSolverResults* old = ResultOf(*tables[0], tree.Handle("A"));
  tables[0]->Insert(tree.Handle("A").Get(), new VKTTimeSolverResults());
  old->Release();
  return 0;
}

int RemoveRecord(std::optional<ORXHashObject> (&tables)[2], ActivityTree& tree) {
  VKTTimeSolverResults* old = ResultOf(*tables[0], tree.Handle("B"));
  tables[0]->Remove(tree.Handle("B").Get());
  old->Release();
  return 0;
}

int ClearAndRefill(std::optional<ORXHashObject> (&tables)[2], ActivityTree& tree) {
  ReleaseResults(*tables[0]);
  tables[0]->Insert(tree.Handle("B").Get(), new VKTTimeSolverResults());
  return 0;
}

int NewTableInTheSamePlace(std::optional<ORXHashObject> (&tables)[2], ActivityTree&) {
  ReleaseResults(*tables[0]);
  const void* place = &*tables[0];
  tables[0].reset();
  tables[0].emplace(16);
  return &*tables[0] == place ? 0 : -1;
}

int AnotherTable(std::optional<ORXHashObject> (&)[2], ActivityTree&) { return 1; }

TEST(KeptNetworkEdits, SolvesFillTheRecordsTheTableHoldsNow) {
  const TableChange changes[] = {
      {"a record's values edited", EditValues},
      {"a record replaced", ReplaceRecord},
      {"a record removed", RemoveRecord},
      {"the table cleared and refilled", ClearAndRefill},
      {"a new table in the same place", NewTableInTheSamePlace},
      {"another table", AnotherTable},
  };
  // The records are first found while the network is stated, then on the
  // kept network; a change may come after either.
  for (const TableChange& change : changes) {
    for (const bool afterAKeptSolve : {false, true}) {
      SCOPED_TRACE(change.name);
      SCOPED_TRACE(afterAKeptSolve ? "after a kept solve" : "after the first solve");
      ActivityTree tree = TwoInARow();
      VKTModelCustomizedTimeSolver* solver = EditableNetworkOf(tree);
      std::optional<ORXHashObject> tables[2];
      tables[0].emplace(16);
      tables[1].emplace(16);
      ORXUnicodeString warnings;
      const auto type = VKTITimedActivityTimeType(11);
      solver->FullSolve(type, *tables[0], warnings);
      if (afterAKeptSolve) {
        solver->ChangeDurationSolver(tree.Handle("A"), 4.0);
        solver->FullSolve(type, *tables[0], warnings);
      }

      solver->ChangeDurationSolver(tree.Handle("A"), 5.0);
      const int turn = change.apply(tables, tree);
      ASSERT_GE(turn, 0);
      ORXHashObject& table = *tables[turn];
      solver->FullSolve(type, table, warnings);
      EXPECT_TRUE(solver->GetService()->HoldsKeptNetwork(11));
      EXPECT_EQ(table.Size(), 3);
      const auto spanOf = [&](const char* name) { return RecordSpanOf(table, tree.Handle(name)); };
      EXPECT_EQ(spanOf("A"), (Span{0.0, 5.0}));
      EXPECT_EQ(spanOf("B"), (Span{5.0, 8.0}));
      EXPECT_EQ(spanOf("root"), (Span{0.0, 8.0}));

      solver->Release();
      for (std::optional<ORXHashObject>& each : tables) ReleaseResults(*each);
    }
  }
}

// A caller may write into the unit solvers between solves. A solve on the
// kept network must leave in them what a solve from scratch writes, to the
// bit: a start of -0.0 where the solve writes 0.0, a wrong end, a new name.
TEST(KeptNetworkEdits, UnitSolversChangedBetweenSolvesHoldWhatTheSolveWrites) {
  struct Change {
    const char* name;
    void (*apply)(VKTUnitTimeSolver&);
  };
  const Change changes[] = {
      {"a start of -0.0", [](VKTUnitTimeSolver& s) { s.SetCustomizedStartTime(11, -0.0); }},
      {"another start", [](VKTUnitTimeSolver& s) { s.SetCustomizedStartTime(11, 9.0); }},
      {"another end", [](VKTUnitTimeSolver& s) { s.SetCustomizedEndTime(11, 9.0); }},
      {"another name", [](VKTUnitTimeSolver& s) { s.SetName(ORXUnicodeString("7")); }},
  };
  struct Expected {
    const char* activity;
    const char* name;  // its place in the list, breadth first
    double start;
    double end;
  };
  const Expected expected[] = {{"root", "1", 0.0, 5.0}, {"A", "2", 0.0, 2.0}, {"B", "3", 2.0, 5.0}};
  for (const Change& change : changes) {
    ActivityTree tree = TwoInARow();
    VKTModelCustomizedTimeSolver* solver = EditableNetworkOf(tree);
    ORXHashObject results(16);
    ORXUnicodeString warnings;
    const auto type = VKTITimedActivityTimeType(11);
    solver->FullSolve(type, results, warnings);
    solver->FullSolve(type, results, warnings);
    for (const Expected& place : expected) {
      VKTUnitTimeSolver* unit = nullptr;
      solver->GetService()->FindSolver(tree.Handle(place.activity), unit);
      ASSERT_NE(unit, nullptr);
      change.apply(*unit);
    }
    solver->FullSolve(type, results, warnings);
    EXPECT_TRUE(solver->GetService()->HoldsKeptNetwork(11));
    for (const Expected& place : expected) {
      VKTUnitTimeSolver* unit = nullptr;
      solver->GetService()->FindSolver(tree.Handle(place.activity), unit);
      ASSERT_NE(unit, nullptr);
      const double start = unit->GetCustomizedStartTime(11);
      EXPECT_EQ(start, place.start) << change.name << ", " << place.activity;
      EXPECT_FALSE(std::signbit(start)) << change.name << ", " << place.activity;
      EXPECT_EQ(unit->GetCustomizedEndTime(11), place.end) << change.name << ", " << place.activity;
      EXPECT_EQ(std::string(unit->Name().Text()), place.name) << change.name << ", " << place.activity;
      EXPECT_EQ(RecordSpanOf(results, tree.Handle(place.activity)), (Span{place.start, place.end}))
          << change.name << ", " << place.activity;
    }
    solver->Release();
    ReleaseResults(results);
  }
}

}  // namespace
