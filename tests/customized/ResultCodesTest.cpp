// The answers of the editable network's operations, inert and linked, and
// the class's own description.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CustomizedWorld.h"
#include "ReferenceActivity.h"

namespace {

using Type = VKTModelCustomizedTimeSolver::VKTPrecedenceCustomizedType;

// Project { A 3, B 2, Phase { C 1 } }, with Loose and Stray outside the tree.
ActivityTree CodesTree() {
  // Child takes a name, an optional duration and an optional parent name. A, B and Phase name no
  // parent and so go under Project, while C names Phase, which gives the cases a child two levels
  // down to move.
  ActivityTree tree =
      ActivityTreeBuilder("Project").Child("A", 3.0).Child("B", 2.0).Child("Phase").Child("C", 1.0, "Phase").Build();
  // Both can be looked up by name like the others but have no parent, so the network built from
  // the root has no solver for them. That makes them real handles that are still outside, a
  // different case from null: a null parent answers S_OK, Stray as parent answers E_INVALIDARG.
  for (const char* name : {"Loose", "Stray"}) tree.Add(ReferenceActivity::Create(name).Get());
  return tree;
}

// One row of the table: a single call, made on a world of its own in the given state, and the
// answer it must give.
struct ResultCodeCase {
  const char* behaviour;
  SolverState state;
  // The world is passed in so that a row can look up activities by name in the tree it runs on.
  // The handles can't be fixed when the table is written, because the world doesn't exist until
  // the loop builds it.
  std::function<HRESULT(CustomizedWorld&, VKTModelCustomizedTimeSolver&)> call;
  HRESULT expected;
};

// The null activity of the rows below. At namespace scope the lambdas can name it without
// capturing anything.
const VKTITimedActivity_var none;

// The table fixes how null is treated. Adding, moving or changing the duration of a null activity
// is a no-op that answers S_OK, but a relation with a null end is E_INVALIDARG, unless its type is
// 0, which answers S_OK even between two nulls.
TEST(CustomizedResultCodes, EachOperationAnswersAsDesigned) {
  using W = CustomizedWorld;
  using S = VKTModelCustomizedTimeSolver;
  const SolverState inert = SolverState::Inert;
  // The network already exists when the call runs, which is why a single build call in a row
  // counts as the second one.
  const SolverState linked = SolverState::Linked;
  // Relation types are written as casts from numbers so that values without an enumerator, 7 and
  // 9, fit in too; between A and B these answer S_OK. Adding and removing differ on an activity
  // paired with itself: adding is E_INVALIDARG, removing is S_OK.
  const std::vector<ResultCodeCase> cases = {
      // A solver on a null root.
      {"inert: build", inert, [](W&, S& s) { return s.CreateSolversFromDatabaseModel(); }, E_FAIL},
      {"inert: link", inert, [](W&, S& s) { return s.LinkSolversFromDatabaseModel(); }, S_OK},
      {"inert: add child", inert, [](W& w, S& s) { return s.AddChild(w["Loose"], w["A"]); }, S_OK},
      {"inert: add fake child", inert,
       [](W& w, S& s) {
         // This row checks the answer alone. That the handle stays null is checked in the inert
         // solver's own test below.
         VKTITimedActivity_var fake;
         return s.AddFakeChild(w["A"], 1.0, fake);
       },
       S_OK},
      {"inert: move", inert, [](W& w, S& s) { return s.MoveChild(w["C"], w["Phase"], w["A"]); }, S_OK},
      {"inert: duration", inert, [](W& w, S& s) { return s.ChangeDurationSolver(w["A"], 1.0); }, S_OK},
      {"inert: add no relation", inert,
       [](W& w, S& s) { return s.AddConstraintBetweenSolver(w["A"], w["B"], Type(0), 0.0); }, S_OK},
      {"inert: add start-start", inert,
       [](W& w, S& s) { return s.AddConstraintBetweenSolver(w["A"], w["B"], Type(2), 1.0); }, E_INVALIDARG},
      {"inert: remove all", inert, [](W& w, S& s) { return s.RemoveConstraintBetweenSolver(w["A"], w["B"]); },
       E_INVALIDARG},
      {"inert: remove no relation", inert,
       [](W& w, S& s) { return s.RemoveConstraintBetweenSolver(w["A"], w["B"], Type(0)); }, S_OK},
      {"inert: remove precedence", inert,
       [](W& w, S& s) { return s.RemoveConstraintBetweenSolver(w["A"], w["B"], Type(1)); }, E_INVALIDARG},

      // Building again.
      {"second build", linked, [](W&, S& s) { return s.CreateSolversFromDatabaseModel(); }, S_OK},

      // AddChild and AddFakeChild.
      {"add null child", linked, [](W& w, S& s) { return s.AddChild(none, w["A"]); }, S_OK},
      {"add child to null parent", linked, [](W& w, S& s) { return s.AddChild(w["Loose"], none); }, S_OK},
      {"add child that has a solver", linked, [](W& w, S& s) { return s.AddChild(w["B"], w["A"]); }, E_INVALIDARG},
      {"add child to a parent outside", linked, [](W& w, S& s) { return s.AddChild(w["Loose"], w["Stray"]); },
       E_INVALIDARG},
      {"add child", linked, [](W& w, S& s) { return s.AddChild(w["Loose"], w["A"]); }, S_OK},
      {"add fake to null parent", linked,
       [](W&, S& s) {
         VKTITimedActivity_var fake;
         return s.AddFakeChild(none, 1.0, fake);
       },
       S_OK},
      {"add fake to a parent outside", linked,
       [](W& w, S& s) {
         VKTITimedActivity_var fake;
         return s.AddFakeChild(w["Stray"], 1.0, fake);
       },
       E_INVALIDARG},
      {"add fake", linked,
       [](W& w, S& s) {
         VKTITimedActivity_var fake;
         return s.AddFakeChild(w["Phase"], 1.0, fake);
       },
       S_OK},

      // MoveChild.
      {"move null", linked, [](W& w, S& s) { return s.MoveChild(none, w["Phase"], w["A"]); }, S_OK},
      {"move between the same parents", linked, [](W& w, S& s) { return s.MoveChild(w["C"], w["Phase"], w["Phase"]); },
       S_OK},
      {"move an activity outside", linked, [](W& w, S& s) { return s.MoveChild(w["Loose"], w["Phase"], w["A"]); },
       E_INVALIDARG},
      {"move from a parent outside", linked, [](W& w, S& s) { return s.MoveChild(w["C"], w["Stray"], w["A"]); },
       E_INVALIDARG},
      {"move to a parent outside", linked, [](W& w, S& s) { return s.MoveChild(w["C"], w["Phase"], w["Stray"]); },
       E_INVALIDARG},
      {"move from a parent it is not under", linked, [](W& w, S& s) { return s.MoveChild(w["C"], w["A"], w["B"]); },
       E_INVALIDARG},
      {"move under itself", linked, [](W& w, S& s) { return s.MoveChild(w["Phase"], w["Project"], w["Phase"]); },
       E_INVALIDARG},
      {"move under its own child", linked, [](W& w, S& s) { return s.MoveChild(w["Phase"], w["Project"], w["C"]); },
       E_INVALIDARG},
      {"move", linked, [](W& w, S& s) { return s.MoveChild(w["C"], w["Phase"], w["A"]); }, S_OK},

      // ChangeDurationSolver.
      {"duration of null", linked, [](W&, S& s) { return s.ChangeDurationSolver(none, 1.0); }, S_OK},
      {"duration of an activity outside", linked, [](W& w, S& s) { return s.ChangeDurationSolver(w["Loose"], 1.0); },
       E_INVALIDARG},
      {"duration", linked, [](W& w, S& s) { return s.ChangeDurationSolver(w["A"], 1.0); }, S_OK},

      // AddConstraintBetweenSolver.
      {"add no relation between nulls", linked,
       [](W&, S& s) { return s.AddConstraintBetweenSolver(none, none, Type(0), 0.0); }, S_OK},
      {"add from null", linked, [](W& w, S& s) { return s.AddConstraintBetweenSolver(none, w["B"], Type(1), 0.0); },
       E_INVALIDARG},
      {"add to itself", linked, [](W& w, S& s) { return s.AddConstraintBetweenSolver(w["A"], w["A"], Type(2), 0.0); },
       E_INVALIDARG},
      {"add to an activity outside", linked,
       [](W& w, S& s) { return s.AddConstraintBetweenSolver(w["A"], w["Loose"], Type(1), 0.0); }, E_INVALIDARG},
      {"add delay precedence without delay", linked,
       [](W& w, S& s) { return s.AddConstraintBetweenSolver(w["A"], w["B"], Type(4), 0.0); }, S_OK},
      {"add an unknown type", linked,
       [](W& w, S& s) { return s.AddConstraintBetweenSolver(w["A"], w["B"], Type(7), 1.0); }, S_OK},
      {"add precedence", linked, [](W& w, S& s) { return s.AddConstraintBetweenSolver(w["A"], w["B"], Type(1), 0.0); },
       S_OK},

      // RemoveConstraintBetweenSolver.
      {"remove all from itself", linked, [](W& w, S& s) { return s.RemoveConstraintBetweenSolver(w["A"], w["A"]); },
       S_OK},
      {"remove all from null", linked, [](W& w, S& s) { return s.RemoveConstraintBetweenSolver(none, w["B"]); },
       E_INVALIDARG},
      {"remove all to an activity outside", linked,
       [](W& w, S& s) { return s.RemoveConstraintBetweenSolver(w["A"], w["Loose"]); }, E_INVALIDARG},
      {"remove no relation between nulls", linked,
       [](W&, S& s) { return s.RemoveConstraintBetweenSolver(none, none, Type(0)); }, S_OK},
      {"remove a type to an activity outside", linked,
       [](W& w, S& s) { return s.RemoveConstraintBetweenSolver(w["A"], w["Loose"], Type(2)); }, E_INVALIDARG},
      {"remove a type from itself", linked,
       [](W& w, S& s) { return s.RemoveConstraintBetweenSolver(w["A"], w["A"], Type(3)); }, S_OK},
      {"remove an unknown type", linked,
       [](W& w, S& s) { return s.RemoveConstraintBetweenSolver(w["A"], w["B"], Type(9)); }, S_OK},
  };
  for (const ResultCodeCase& testCase : cases) {
    SCOPED_TRACE(testCase.behaviour);
    // Each row needs a fresh world because successful calls change the network. After "add child",
    // for example, Loose would have a solver, and "duration of an activity outside" would no
    // longer answer E_INVALIDARG.
    CustomizedWorld world(CodesTree(), testCase.state);
    // EXPECT rather than ASSERT, so one wrong answer doesn't hide the rows after it; the trace
    // above names the row that failed.
    EXPECT_EQ(testCase.call(world, world.Solver()), testCase.expected);
  }
}

TEST(CustomizedResultCodes, AnInertSolverSolvesNothingAndHandsOutNoFake) {
  CustomizedWorld world(CodesTree(), SolverState::Inert);
  VKTModelCustomizedTimeSolver& solver = world.Solver();
  EXPECT_EQ(solver.GetRootSolver(), nullptr);
  EXPECT_EQ(solver.GetService(), nullptr);

  VKTITimedActivity_var fake;
  // The answer is S_OK here, as the table shows, so a caller can't take S_OK as proof that it
  // received an activity and has to test the handle.
  solver.AddFakeChild(world["A"], 1.0, fake);
  EXPECT_TRUE(fake.IsNull());

  // Starting from text that isn't empty shows up a solve that clears the warnings as well as one
  // that adds to them.
  ORXUnicodeString warnings("left alone");
  solver.FullSolve(warnings);
  ORXHashObject results;
  // The second overload, which solves into a table of records, must do as little as the first: no
  // record, no warning and no write to A.
  solver.FullSolve(VKTTimeType11, results, warnings);
  EXPECT_EQ(warnings, ORXUnicodeString("left alone"));
  EXPECT_EQ(results.Size(), 0);
  EXPECT_TRUE(world.Tree()["A"]->WriteLog().empty());
}

TEST(CustomizedResultCodes, DumpLeavesItsTextAsItWas) {
  CustomizedWorld world(CodesTree());
  ORXUnicodeString warnings;
  // Solving first gives the network times, so Dump's silence can't be put down to having no
  // results yet.
  world.Solver().FullSolve(warnings);
  ORXUnicodeString text("as it was");
  world.Solver().Dump(VKTTimeType11, text);
  EXPECT_EQ(text, ORXUnicodeString("as it was"));
}

TEST(CustomizedMetaClass, DescribesAComponentThatCannotBeCreatedThroughIt) {
  ORXMetaClass* meta = VKTModelCustomizedTimeSolver::MetaObject();
  // ASSERT, because the lines below dereference the pointer.
  ASSERT_NE(meta, nullptr);
  EXPECT_STREQ(meta->ClassName(), "VKTModelCustomizedTimeSolver");
  EXPECT_EQ(meta->TypeOfClass(), ORXComponentClass);
  EXPECT_EQ(meta->BaseMetaClass(), ORXBaseUnknown::MetaObject());
  EXPECT_STREQ(meta->SecondName(), "ORXNull");
  EXPECT_STREQ(meta->FrameworkName(), "VKTTimeSolver");
  // The class description offers no way to make an instance, so the world below supplies one for
  // the checks on a live object.
  EXPECT_EQ(VKTModelCustomizedTimeSolver::CreateItself(), nullptr);

  CustomizedWorld world(CodesTree());
  // Compares pointers: the object must hand out the very same description as the static call, not
  // an equal copy.
  EXPECT_EQ(world.Solver().GetMetaObject(), meta);
  EXPECT_STREQ(world.Solver().IsA(), "VKTModelCustomizedTimeSolver");
  // The answer is compared with the number 1, and the name asked for is that of the base class
  // checked above, so this tests the walk up to the base and not just the class's own name.
  EXPECT_EQ(world.Solver().IsAKindOf("ORXBaseUnknown"), 1);
}

}  // namespace
