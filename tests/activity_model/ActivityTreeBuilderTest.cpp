// Trees stated with ActivityTreeBuilder: the structure and relations the
// library will read, loud failures on names that do not exist, and the
// release of every activity when the tree goes, relation cycles included.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ActivityTreeBuilder.h"
#include "activity_model/RawCollValues.h"

namespace {

// Checks that a tree described by names becomes activities that answer with the stated structure,
// relations and times, and that these activities are released. The first two tests share this
// tree, where C lies below the collapsed Phase and the relations are spread over several query
// lists. One reads the structure and times back, the other asks the successors for their
// relations. The last two build their own trees, with A and B preceding each other, and compare
// the count of live activities before and after.
ActivityTree ProjectWithPhase() {
  return ActivityTreeBuilder("Project")
      .Child("A", 3.0)
      .Child("B", 2.0)
      .Child("Phase", 0.0, "Project")
      .Child("C", 1.5, "Phase")
      .Precedence("A", "B")
      .StartStart("A", "C", 1.0, 0)
      .EndEnd("B", "C", 0.0, 2)
      .DelayPrecedence("A", "C", 2.0, 1)
      .Query("C", PrecedenceFamily::Predecessor, 2, {"A"})
      .Query("B", PrecedenceFamily::StartStart, 1, {"A", "C"}, {2.0, 3.0}, {1})
      .Collapsed("Phase")
      .LowerBound("B", 4.0)
      .Durations("A", 3.0, 5.0, 7.0)
      .StartTime("C", 3, 0, 6.0)
      .Build();
}

TEST(ActivityTreeBuilder, BuildsTheStatedTree) {
  const ActivityTree tree = ProjectWithPhase();
  ReferenceActivity* project = tree.Root();
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project, tree["Project"]);

  const ORXListValORXBaseUnknown_var topChildren = project->GetChildren();
  // An assertion that stops the test, since the lines below read positions 1 to 3 of this list.
  ASSERT_EQ(topChildren.Size(), 3);
  EXPECT_EQ(ORXComCmp(topChildren[1], tree["A"]), 1);
  EXPECT_EQ(ORXComCmp(topChildren[2], tree["B"]), 1);
  EXPECT_EQ(ORXComCmp(topChildren[3], tree["Phase"]), 1);
  EXPECT_EQ(ORXComCmp(tree["C"]->GetParentActivity(), tree["Phase"]), 1);
  // The root is reached past Phase, so it differs from the parent checked above.
  EXPECT_EQ(ORXComCmp(tree["C"]->GetRootActivity(), project), 1);

  EXPECT_FALSE(tree["Phase"]->IsExpanded());
  EXPECT_TRUE(tree["A"]->IsExpanded());
  EXPECT_EQ(tree["B"]->GetTimeLowerBound(), 4.0);
  EXPECT_EQ(tree["B"]->GetNominalDurationType7(), 2.0);
  EXPECT_EQ(tree["A"]->GetNominalDurationType5(), 5.0);
  EXPECT_EQ(tree["C"]->GetStartTime(3, 0), 6.0);
  // The start time given through the builder must not show up as a write, so a later entry in the
  // log comes from the code under test.
  EXPECT_TRUE(tree["C"]->WriteLog().empty());
  // Both handles must lead to one implementation object, because the service keys its solver table
  // by GetImpl(0).
  EXPECT_EQ(tree.Handle("C")->GetImpl(0), tree.PrecedenceHandle("C")->GetImpl(0));
}

TEST(ActivityTreeBuilder, RelationsLandOnTheSuccessorsQueries) {
  const ActivityTree tree = ProjectWithPhase();
  ReferenceActivity* b = tree["B"];
  ReferenceActivity* c = tree["C"];
  // Shared by all the queries below. The exact comparisons therefore also fail if a query appends
  // to what an earlier one left here.
  ORXRawColldouble delays;
  ORXRawCollint modes;

  ASSERT_EQ(b->GetPredecessorList1().Size(), 1);
  EXPECT_EQ(ORXComCmp(b->GetPredecessorList1()[1], tree["A"]), 1);
  ASSERT_EQ(c->GetPredecessorList2().Size(), 1);
  EXPECT_EQ(ORXComCmp(c->GetPredecessorList2()[1], tree["A"]), 1);

  struct Case {
    const char* query;
    std::function<ORXListValORXBaseUnknown_var()> ask;
    const char* related;
    double delay;
    int mode;
  };
  // The relations were stated without naming a list, and StartStart and EndEnd are expected in
  // list 5 but DelayPrecedence in list 1.
  const Case cases[] = {
      {"StartStartList5", [&] { return c->GetStartStartList5(delays, modes); }, "A", 1.0, 0},
      {"EndEndList5", [&] { return c->GetEndEndList5(delays, modes); }, "B", 0.0, 2},
      {"DelayPredecessorList1", [&] { return c->GetDelayPredecessorList1(delays, modes); }, "A", 2.0, 1},
  };
  for (const Case& relation : cases) {
    SCOPED_TRACE(relation.query);
    // Must run before the delays and modes are compared, as the call is what fills them.
    const ORXListValORXBaseUnknown_var answer = relation.ask();
    ASSERT_EQ(answer.Size(), 1);
    EXPECT_EQ(ORXComCmp(answer[1], tree[relation.related]), 1);
    EXPECT_EQ(Values(delays), std::vector<double>{relation.delay});
    EXPECT_EQ(Values(modes), std::vector<int>{relation.mode});
  }

  // Two related activities were stated with two delays but a single mode, and the lists must come
  // back with just those lengths, neither padded nor cut.
  const ORXListValORXBaseUnknown_var uneven = b->GetStartStartList1(delays, modes);
  ASSERT_EQ(uneven.Size(), 2);
  EXPECT_EQ(ORXComCmp(uneven[2], c), 1);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(Values(delays), (std::vector<double>{2.0, 3.0}));
  EXPECT_EQ(Values(modes), (std::vector<int>{1}));
}

TEST(ActivityTreeBuilder, UnknownOrRepeatedNamesThrowAndLeakNothing) {
  // A baseline rather than zero, so that activities alive elsewhere in the process do not disturb
  // the comparison.
  const int liveBefore = ReferenceActivity::LiveInstanceCount();
  using Statement = std::function<void(ActivityTreeBuilder&)>;
  const Statement statements[] = {
      [](ActivityTreeBuilder& builder) { builder.Child("C", 1.0, "Missing"); },
      [](ActivityTreeBuilder& builder) { builder.Child("A"); },
      [](ActivityTreeBuilder& builder) { builder.Precedence("Missing", "A"); },
      [](ActivityTreeBuilder& builder) { builder.StartStart("A", "Missing"); },
      [](ActivityTreeBuilder& builder) {
        // The first name exists and the second does not, so checking only the head of the list
        // would not be enough.
        builder.Query("A", PrecedenceFamily::EndEnd, 1, {"Project", "Missing"});
      },
      [](ActivityTreeBuilder& builder) { builder.Collapsed("Missing"); },
  };
  for (const Statement& statement : statements) {
    ActivityTreeBuilder builder("Project");
    // A and B precede each other, and this builder goes away without Build, so the cycle must be
    // undone on that path too.
    builder.Child("A").Child("B").Precedence("A", "B").Precedence("B", "A");
    EXPECT_THROW(statement(builder), std::invalid_argument);
  }
  // Both names are known here, so another kind of exception is expected than for a missing name.
  EXPECT_THROW(ActivityTreeBuilder("Project").Child("A").EndEnd("A", "Project", 0.0, 0, 8), std::out_of_range);
  EXPECT_THROW(ActivityTreeBuilder("Project").Build()["Missing"], std::invalid_argument);
  EXPECT_EQ(ReferenceActivity::LiveInstanceCount(), liveBefore);
}

TEST(ActivityTreeBuilder, ATreeWithRelationCyclesIsReleasedWhenItGoes) {
  const int liveBefore = ReferenceActivity::LiveInstanceCount();
  // Declared outside the block so that its reference outlives the tree.
  VKTITimedActivity_var keptBeyondTheTree;
  {
    ActivityTree tree = ActivityTreeBuilder("Project")
                            .Child("A", 1.0)
                            .Child("B", 1.0)
                            .Child("C", 1.0, "B")
                            .Precedence("A", "B")
                            .Precedence("B", "A")
                            .StartStart("C", "Project")
                            .DelayPrecedence("Project", "C", 1.0, 0)
                            .Build();
    ActivityTree movedTree = std::move(tree);
    keptBeyondTheTree = movedTree.Handle("B");
    // Project, A, B and C make four: moving the tree neither copied nor released an activity.
    EXPECT_EQ(ReferenceActivity::LiveInstanceCount(), liveBefore + 4);
  }
  EXPECT_EQ(ReferenceActivity::LiveInstanceCount(), liveBefore + 1);
  // C was a child of B, yet only B is left. The tree's end must empty the child list even of an
  // activity that is still held.
  EXPECT_EQ(keptBeyondTheTree->GetChildren().Size(), 0);
  keptBeyondTheTree = nullptr;
  EXPECT_EQ(ReferenceActivity::LiveInstanceCount(), liveBefore);
}

}  // namespace
