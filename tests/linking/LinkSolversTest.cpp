// Linking: the records that the precedence queries of the activities give
// the unit solvers, with their delays and modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "passes/SolveWorld.h"
#include "support/ScopedPreference.h"

namespace {

// One record as the node keeps it: the other unit solver, delay, mode.
struct Record {
  VKTUnitTimeSolver* other;
  double delay;
  int mode;
  friend bool operator==(const Record&, const Record&) = default;
};

using Records = std::vector<Record>;

std::ostream& operator<<(std::ostream& out, const Record& record) {
  return out << "{" << record.other << ", " << record.delay << ", " << record.mode << "}";
}

// The records of one relation family: its pointer list and the delay and
// mode lists that run beside it.
Records RecordsOf(VKTUnitTimeSolver* node, void (VKTUnitTimeSolver::*links)(ORXRawCollPV*&),
                  const ORXRawColldouble* (VKTUnitTimeSolver::*delays)() const,
                  const ORXRawCollint* (VKTUnitTimeSolver::*modes)() const) {
  ORXRawCollPV* list = nullptr;
  (node->*links)(list);
  Records records;
  for (int position = 1; position <= list->Size(); ++position) {
    records.push_back({static_cast<VKTUnitTimeSolver*>((*list)[position]), (*(node->*delays)())[position],
                       (*(node->*modes)())[position]});
  }
  return records;
}

Records StartStartRecords(VKTUnitTimeSolver* node) {
  return RecordsOf(node, &VKTUnitTimeSolver::GetStartStartLinks, &VKTUnitTimeSolver::StartStartDelays,
                   &VKTUnitTimeSolver::StartStartModes);
}

Records EndEndRecords(VKTUnitTimeSolver* node) {
  return RecordsOf(node, &VKTUnitTimeSolver::GetEndEndLinks, &VKTUnitTimeSolver::EndEndDelays,
                   &VKTUnitTimeSolver::EndEndModes);
}

Records DelayPredecessorRecords(VKTUnitTimeSolver* node) {
  return RecordsOf(node, &VKTUnitTimeSolver::GetDelayPredecessors, &VKTUnitTimeSolver::DelayPredecessorDelays,
                   &VKTUnitTimeSolver::DelayPredecessorModes);
}

std::vector<VKTUnitTimeSolver*> Entries(const ORXRawCollPV* list) {
  std::vector<VKTUnitTimeSolver*> entries;
  for (void* entry : *list) entries.push_back(static_cast<VKTUnitTimeSolver*>(entry));
  return entries;
}

std::vector<VKTUnitTimeSolver*> Predecessors(VKTUnitTimeSolver* node) {
  ORXRawCollPV* list = nullptr;
  node->GetPredecessors(list);
  return Entries(list);
}

}  // namespace

TEST(LinkSolvers, PrecedenceGivesBothSidesTheirRecord) {
  SolveWorld world(ActivityTreeBuilder("Project")
                       .Child("A", 1.0)
                       .Precedence("Project", "A", 2)
                       .Precedence("A", "Project")  // the root's own: never asked
                       .Build());
  world.Service().LinkSolvers();
  VKTUnitTimeSolver* a = world.Solver("A");
  EXPECT_EQ(Predecessors(a), std::vector<VKTUnitTimeSolver*>{world.Root()});
  EXPECT_EQ(Entries(world.Root()->Successors()), std::vector<VKTUnitTimeSolver*>{a});
  EXPECT_TRUE(Predecessors(world.Root()).empty());
  EXPECT_TRUE(Entries(a->Successors()).empty());
}

TEST(LinkSolvers, StartStartListOneAlsoGivesDelayPrecedencesOfNoDelay) {
  SolveWorld world(ActivityTreeBuilder("Project")
                       .Child("A", 1.0)
                       .Child("B", 1.0)
                       .Child("N", 1.0)
                       .Query("N", PrecedenceFamily::StartStart, 1, {"A", "B"}, {2.0, 3.0}, {1})
                       .Build());
  world.Service().LinkSolvers();
  VKTUnitTimeSolver* a = world.Solver("A");
  VKTUnitTimeSolver* b = world.Solver("B");
  VKTUnitTimeSolver* n = world.Solver("N");
  EXPECT_EQ(StartStartRecords(n), (Records{{a, 2.0, 1}, {b, 3.0, 0}}));
  EXPECT_EQ(DelayPredecessorRecords(n), (Records{{a, 0.0, 0}, {b, 0.0, 0}}));
  EXPECT_EQ(Entries(a->DelaySuccessors()), std::vector<VKTUnitTimeSolver*>{n});
  EXPECT_EQ(Entries(b->DelaySuccessors()), std::vector<VKTUnitTimeSolver*>{n});
}

TEST(LinkSolvers, ModeNeedsItsDelayToBeUsed) {
  SolveWorld world(ActivityTreeBuilder("Project")
                       .Child("A", 1.0)
                       .Child("B", 1.0)
                       .Child("C", 1.0)
                       .Child("N", 1.0)
                       .Query("N", PrecedenceFamily::DelayPredecessor, 1, {"A", "B", "C"}, {1.0, 2.0}, {1, 2, 1})
                       .Build());
  world.Service().LinkSolvers();
  EXPECT_EQ(DelayPredecessorRecords(world.Solver("N")),
            (Records{{world.Solver("A"), 1.0, 1}, {world.Solver("B"), 2.0, 2}, {world.Solver("C"), 0.0, 0}}));
}

TEST(LinkSolvers, FirstQueryOfAKindKeepsItsDelayAndMode) {
  SolveWorld world(ActivityTreeBuilder("Project")
                       .Child("A", 1.0)
                       .Child("N", 1.0)
                       .EndEnd("A", "N", 1.0, 1, 5)
                       .EndEnd("A", "N", 4.0, 2, 6)
                       .Build());
  world.Service().LinkSolvers();
  world.Service().LinkSolvers();  // linking again adds nothing
  EXPECT_EQ(EndEndRecords(world.Solver("N")), (Records{{world.Solver("A"), 1.0, 1}}));
}

TEST(LinkSolvers, ActivitiesOutsideTheTreeAndNonActivitiesAreIgnored) {
  ActivityTree outside = ActivityTreeBuilder("Elsewhere").Child("Stranger", 1.0).Build();
  SolveWorld world(ActivityTreeBuilder("Project").Child("A", 1.0).Child("N", 1.0).Build());
  ReferenceActivity* n = world.Tree()["N"];
  n->AddPrecedence(PrecedenceFamily::Predecessor, 1, outside["Stranger"]);
  n->AddPrecedence(PrecedenceFamily::Predecessor, 1, nullptr);
  n->AddPrecedence(PrecedenceFamily::Predecessor, 1, world.Tree()["A"]);
  world.Service().LinkSolvers();
  EXPECT_EQ(Predecessors(world.Solver("N")), std::vector<VKTUnitTimeSolver*>{world.Solver("A")});
}

TEST(LinkSolvers, ActivityWithoutPrecedencesIsNotLinked) {
  SolveWorld world(ActivityTreeBuilder("Project").Child("A", 1.0).Child("N", 1.0).Precedence("A", "N").Build());
  world.Tree()["N"]->SetOffersPrecedence(false);
  world.Service().LinkSolvers();
  EXPECT_TRUE(Predecessors(world.Solver("N")).empty());
}

// Step 2: a node whose fourth start-start query answers something also gets
// a start-start record of each child that sets a new earliest start (group
// 3, flag 0) among the children before it, unless it has such records itself.
TEST(LinkSolvers, ChildrenRuleLinksEachNewEarliestChild) {
  struct Case {
    const char* description;
    std::vector<double> childStarts;
    bool askFourthQuery;
    std::vector<int> expectedChildren;  // indexes of the children linked
  };
  const Case cases[] = {
      {"new minima", {5.0, 3.0, 4.0, 1.0}, true, {0, 1, 3}},
      {"empty answer", {5.0, 3.0}, false, {}},
      {"negative start counts as none yet", {-2.0, 7.0, 6.0}, true, {0, 1, 2}},
      {"equal starts set no new minimum", {3.0, 3.0}, true, {0}},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.description);
    ActivityTreeBuilder builder("Project");
    builder.Child("Other", 1.0).Child("N");
    for (std::size_t index = 0; index < testCase.childStarts.size(); ++index) {
      const std::string child = "C" + std::to_string(index);
      builder.Child(child, 1.0, "N").StartTime(child, 3, 0, testCase.childStarts[index]);
    }
    if (testCase.askFourthQuery) builder.StartStart("Other", "N", 0.0, 0, 4);
    SolveWorld world(builder.Build());
    world.Service().LinkSolvers();

    Records expected;
    if (testCase.askFourthQuery) expected.push_back({world.Solver("Other"), 0.0, 0});
    for (int index : testCase.expectedChildren) {
      expected.push_back({world.Solver("C" + std::to_string(index)), 0.0, 0});
    }
    EXPECT_EQ(StartStartRecords(world.Solver("N")), expected);
  }
}

TEST(LinkSolvers, ChildrenRuleSkipsChildrenWithTheirOwnStartStartRecords) {
  SolveWorld world(ActivityTreeBuilder("Project")
                       .Child("Other", 1.0)
                       .Child("N")
                       .Child("C0", 1.0, "N")
                       .Child("C1", 1.0, "N")
                       .StartTime("C0", 3, 0, 5.0)
                       .StartTime("C1", 3, 0, 2.0)
                       .StartStart("Other", "N", 0.0, 0, 4)
                       .Build());
  // C1 already holds a start-start record when N is linked.
  world.Solver("C1")->AddStartStartLink(world.Solver("Other"), 0.0, 0);
  world.Service().LinkSolvers();
  EXPECT_EQ(StartStartRecords(world.Solver("N")),
            (Records{{world.Solver("Other"), 0.0, 0}, {world.Solver("C0"), 0.0, 0}}));
}

// The scratch lists are shared by the steps of one node and emptied only by
// the second linkings of steps 5, 6, 8, 9, 11 and 12. The third delay
// precedence query (step 15) fills delays only, so it links with the modes
// that the third end-end query (step 12) left when its answer was empty.
TEST(LinkSolvers, ThirdDelayQueryUsesTheModesLeftByTheThirdEndEndQuery) {
  SolveWorld world(ActivityTreeBuilder("Project")
                       .Child("A", 1.0)
                       .Child("B", 1.0)
                       .Child("N", 1.0)
                       .Query("N", PrecedenceFamily::EndEnd, 3, {}, {}, {2})
                       .Query("N", PrecedenceFamily::DelayPredecessor, 3, {"A"}, {4.0}, {1})
                       .Build());
  world.Service().LinkSolvers();
  EXPECT_EQ(DelayPredecessorRecords(world.Solver("N")), (Records{{world.Solver("A"), 4.0, 2}}));

  // When step 12 answers something, its second linking empties the lists.
  SolveWorld emptied(ActivityTreeBuilder("Project")
                         .Child("A", 1.0)
                         .Child("B", 1.0)
                         .Child("N", 1.0)
                         .Query("N", PrecedenceFamily::EndEnd, 3, {"B"}, {1.0}, {2})
                         .Query("N", PrecedenceFamily::DelayPredecessor, 3, {"A"}, {4.0}, {1})
                         .Build());
  emptied.Service().LinkSolvers();
  EXPECT_EQ(DelayPredecessorRecords(emptied.Solver("N")),
            (Records{{emptied.Solver("B"), 0.0, 0}, {emptied.Solver("A"), 4.0, 0}}));
}

// Scratch lists start empty for every node: the delay and mode that the
// last query of one node leaves never reach the next node's queries that
// take no lists.
TEST(LinkSolvers, ScratchListsAreFreshForEachNode) {
  SolveWorld world(ActivityTreeBuilder("Project")
                       .Child("A", 1.0)
                       .Child("First", 1.0)
                       .Child("Second", 1.0)
                       .Query("First", PrecedenceFamily::EndEnd, 7, {}, {6.0}, {2})
                       .Query("Second", PrecedenceFamily::EndEnd, 4, {"A"})
                       .Build());
  world.Service().LinkSolvers();
  EXPECT_EQ(EndEndRecords(world.Solver("Second")), (Records{{world.Solver("A"), 0.0, 0}}));
}

// The walk of linking takes as many unit solvers as the passes: with a limit
// of 2, C (third in breadth-first order) asks for no precedences.
TEST(LinkSolvers, LinksOnlyTheUnitSolversWithinTheLimit) {
  const ScopedMaxUnitSolvers limit(2);
  SolveWorld world(ActivityTreeBuilder("Project")
                       .Child("A", 1.0)
                       .Child("B", 1.0)
                       .Child("C", 1.0)
                       .Precedence("A", "B")
                       .Precedence("A", "C")
                       .Build());
  world.Service().LinkSolvers();
  EXPECT_EQ(Predecessors(world.Solver("B")), std::vector<VKTUnitTimeSolver*>{world.Solver("A")});
  EXPECT_TRUE(Predecessors(world.Solver("C")).empty());
}

TEST(LinkActivityList, KindOutsideZeroToThreeOrNullNodeLinksNothing) {
  SolveWorld world(ActivityTreeBuilder("Project").Child("A", 1.0).Child("N", 1.0).Build());
  ORXListValORXBaseUnknown_var activities;
  activities.Append(ORXBaseUnknown_var(world.Tree()["A"]));
  ORXRawColldouble delays;
  ORXRawCollint modes;
  VKTUnitTimeSolver* n = world.Solver("N");
  for (int kind : {-1, 4}) {
    world.Service().LinkActivityList(world.Service().GetSolverTable(), kind, n, activities, delays, modes);
  }
  world.Service().LinkActivityList(world.Service().GetSolverTable(), 0, nullptr, activities, delays, modes);
  EXPECT_TRUE(Predecessors(n).empty());
  EXPECT_TRUE(StartStartRecords(n).empty());
  EXPECT_TRUE(EndEndRecords(n).empty());
  EXPECT_TRUE(DelayPredecessorRecords(n).empty());
  EXPECT_TRUE(Entries(world.Solver("A")->Successors()).empty());
}
