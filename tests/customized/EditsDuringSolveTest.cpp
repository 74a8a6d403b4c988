// Edits asked for from an activity's write hook while the editable network
// is being solved. An edit of the tree's shape or of its relations is refused
// (E_FAIL, nothing changed) and can be made once the solve is over; a new
// duration is taken at once and seen by the next solve; a solve asked for
// from inside a solve does not run. The solve that the hook interrupts ends
// as it would have without the hook. Run under AddressSanitizer, these are
// the cases that once freed the kept networks under the pass.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "customized/CustomizedWorld.h"
#include "passes/TraceCapture.h"

namespace {

using Spans = std::map<std::string, Span>;

// R { A 2, B 3 after A, P { Q 1 } }, solved for time type 11.
ActivityTree SmallTree() {
  return ActivityTreeBuilder("R")
      .Child("A", 2.0)
      .Child("B", 3.0)
      .Child("P", 0.0)
      .Child("Q", 1.0, "P")
      .Precedence("A", "B")
      .Build();
}

const Spans Unedited{{"R", {0, 5}}, {"A", {0, 2}}, {"B", {2, 5}}, {"P", {0, 1}}, {"Q", {0, 1}}};

Spans SolvedSpans(CustomizedWorld& world) {
  ORXUnicodeString warning;
  world.Solver().FullSolve(warning);
  EXPECT_TRUE(warning.IsEmpty()) << warning.Text();
  Spans spans;
  for (const auto& [name, unused] : Unedited) spans[name] = ModelSpanOf(world[name]);
  return spans;
}

struct HookEdit {
  std::string name;
  std::function<HRESULT(CustomizedWorld&)> edit;
  bool accepted;  // taken during the solve, not refused
  Spans edited;   // after a solve of the edited network
};

std::vector<HookEdit> HookEdits() {
  using Type = VKTModelCustomizedTimeSolver::VKTPrecedenceCustomizedType;
  return {
      {"MoveChild B under P",
       [](CustomizedWorld& w) { return w.Solver().MoveChild(w["B"], w["R"], w["P"]); },
       false,
       {{"R", {0, 5}}, {"A", {0, 2}}, {"B", {2, 5}}, {"P", {0, 5}}, {"Q", {0, 1}}}},
      {"AddFakeChild of 4 under P",
       [](CustomizedWorld& w) {
         VKTITimedActivity_var fake;
         return w.Solver().AddFakeChild(w["P"], 4.0, fake);
       },
       false,
       {{"R", {0, 5}}, {"A", {0, 2}}, {"B", {2, 5}}, {"P", {0, 4}}, {"Q", {0, 1}}}},
      {"RemoveConstraintBetweenSolver A B",
       [](CustomizedWorld& w) { return w.Solver().RemoveConstraintBetweenSolver(w["A"], w["B"]); },
       false,
       {{"R", {0, 3}}, {"A", {0, 2}}, {"B", {0, 3}}, {"P", {0, 1}}, {"Q", {0, 1}}}},
      {"RemoveConstraintBetweenSolver A B precedence",
       [](CustomizedWorld& w) {
         return w.Solver().RemoveConstraintBetweenSolver(w["A"], w["B"], Type::VKTCustomizedPrecedence);
       },
       false,
       {{"R", {0, 3}}, {"A", {0, 2}}, {"B", {0, 3}}, {"P", {0, 1}}, {"Q", {0, 1}}}},
      {"AddConstraintBetweenSolver B before Q",
       [](CustomizedWorld& w) {
         return w.Solver().AddConstraintBetweenSolver(w["B"], w["Q"], Type::VKTCustomizedPrecedence, 0.0);
       },
       false,
       {{"R", {0, 6}}, {"A", {0, 2}}, {"B", {2, 5}}, {"P", {5, 6}}, {"Q", {5, 6}}}},
      // A task that becomes an instant is stated anew, once the pass is over.
      {"ChangeDurationSolver A to 0",
       [](CustomizedWorld& w) { return w.Solver().ChangeDurationSolver(w["A"], 0.0); },
       true,
       {{"R", {0, 3}}, {"A", {0, 0}}, {"B", {0, 3}}, {"P", {0, 1}}, {"Q", {0, 1}}}},
      {"ChangeDurationSolver A to 4",
       [](CustomizedWorld& w) { return w.Solver().ChangeDurationSolver(w["A"], 4.0); },
       true,
       {{"R", {0, 7}}, {"A", {0, 4}}, {"B", {4, 7}}, {"P", {0, 1}}, {"Q", {0, 1}}}},
  };
}

// Each edit from B's write hook during the second solve, which runs on the
// kept networks; B is written after A, so the solve it interrupts has read
// A's inputs already and ends unedited.
TEST(EditsDuringSolve, AreRefusedOrTakenForTheNextSolve) {
  for (const HookEdit& hookEdit : HookEdits()) {
    SCOPED_TRACE(hookEdit.name);
    CustomizedWorld world(SmallTree());
    ASSERT_EQ(SolvedSpans(world), Unedited);
    ASSERT_TRUE(world.Solver().GetService()->HoldsKeptNetwork(11));
    std::vector<HRESULT> codes;
    world.Tree()["B"]->SetWriteHook([&](const ActivityWriteRecord&) {
      if (codes.empty()) codes.push_back(hookEdit.edit(world));
    });

    EXPECT_EQ(SolvedSpans(world), Unedited);
    world.Tree()["B"]->SetWriteHook({});
    EXPECT_EQ(codes, std::vector<HRESULT>{hookEdit.accepted ? S_OK : E_FAIL});
    if (!hookEdit.accepted) {
      EXPECT_EQ(SolvedSpans(world), Unedited);
      EXPECT_EQ(hookEdit.edit(world), S_OK);
    }
    EXPECT_EQ(SolvedSpans(world), hookEdit.edited);
    EXPECT_EQ(SolvedSpans(world), hookEdit.edited);
  }
}

// The same edits during a results solve, whose hook fires at the customized
// duration the pass writes into B.
TEST(EditsDuringSolve, AreRefusedDuringAResultsSolveToo) {
  for (const HookEdit& hookEdit : HookEdits()) {
    SCOPED_TRACE(hookEdit.name);
    CustomizedWorld world(SmallTree());
    ORXHashObject results;
    ORXUnicodeString warning;
    world.Solver().FullSolve(VKTITimedActivityTimeType(11), results, warning);
    std::vector<HRESULT> codes;
    world.Tree()["B"]->SetWriteHook([&](const ActivityWriteRecord&) {
      if (codes.empty()) codes.push_back(hookEdit.edit(world));
    });
    world.Solver().FullSolve(VKTITimedActivityTimeType(11), results, warning);
    world.Tree()["B"]->SetWriteHook({});
    EXPECT_EQ(codes, std::vector<HRESULT>{hookEdit.accepted ? S_OK : E_FAIL});
    EXPECT_EQ(RecordSpanOf(results, world["B"]), Unedited.at("B"));
    if (!hookEdit.accepted) {
      EXPECT_EQ(hookEdit.edit(world), S_OK);
    }
    world.Solver().FullSolve(VKTITimedActivityTimeType(11), results, warning);
    for (const auto& [name, span] : hookEdit.edited) EXPECT_EQ(RecordSpanOf(results, world[name]), span) << name;
    ReleaseResults(results);
  }
}

// A solve asked for from inside a solve is not run: it says so in the trace
// and leaves its warnings string as it was; the solve around it ends as usual.
TEST(EditsDuringSolve, ASolveFromInsideASolveDoesNotRun) {
  TraceCapture trace;
  CustomizedWorld world(SmallTree());
  ORXUnicodeString nestedWarnings("nested");
  int hookCalls = 0;
  world.Tree()["B"]->SetWriteHook([&](const ActivityWriteRecord&) {
    if (hookCalls++ == 0) world.Solver().FullSolve(nestedWarnings);
  });
  EXPECT_EQ(SolvedSpans(world), Unedited);
  EXPECT_EQ(nestedWarnings.Text(), "nested");
  EXPECT_EQ(trace.lines, std::vector<std::string>{"ERROR: Already Solving"});
}

// The children of a collapsed activity have unit solvers only while it is
// spread. A new duration for one of them, asked for from its own write hook
// then, is refused as it is outside a solve, and no solve sees it.
// R { A 2, C 4 collapsed { c 1 } }: C spans [0, 4] and c alone fills it.
TEST(EditsDuringSolve, ADurationForAChildOfACollapsedActivityIsRefusedAsOutside) {
  CustomizedWorld world(
      ActivityTreeBuilder("R").Child("A", 2.0).Child("C", 4.0).Child("c", 1.0, "C").Collapsed("C").Build());
  const Spans spans{{"R", {0, 4}}, {"A", {0, 2}}, {"C", {0, 4}}, {"c", {0, 4}}};
  const auto solved = [&] {
    ORXUnicodeString warning;
    world.Solver().FullSolve(warning);
    EXPECT_TRUE(warning.IsEmpty()) << warning.Text();
    Spans found;
    for (const auto& [name, unused] : spans) found[name] = ModelSpanOf(world[name]);
    return found;
  };
  EXPECT_EQ(world.Solver().ChangeDurationSolver(world["c"], 7.0), E_INVALIDARG);
  for (int solve = 1; solve <= 2; ++solve) {
    SCOPED_TRACE(solve);
    std::vector<HRESULT> codes;
    world.Tree()["c"]->SetWriteHook([&](const ActivityWriteRecord&) {
      if (codes.empty()) codes.push_back(world.Solver().ChangeDurationSolver(world["c"], 7.0));
    });
    EXPECT_EQ(solved(), spans);
    world.Tree()["c"]->SetWriteHook({});
    EXPECT_EQ(codes, std::vector<HRESULT>{E_INVALIDARG});
    EXPECT_EQ(solved(), spans);
  }
}

}  // namespace
