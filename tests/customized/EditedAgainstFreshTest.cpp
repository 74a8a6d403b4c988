// An editable network solved after every edit of a random sequence gives,
// at every step, what a fresh network given the same edits and solved once
// gives: times of every time type in both variants, warnings, result codes
// and the number of unit solvers.
#include <gtest/gtest.h>

#include "support/RandomEditedNetwork.h"

namespace {

// True when a successful edit put a unit solver under a collapsed activity.
bool PutUnderCollapsed(EditedNetwork& network, const NetworkEdit& edit) {
  const int parent = edit.kind == EditKind::MoveChild ? edit.second : edit.first;
  switch (edit.kind) {
    case EditKind::MoveChild:
    case EditKind::AddNewChild:
    case EditKind::AddExistingChild:
    case EditKind::AddFakeChild:
      return !network.Actor(parent)->IsExpanded();
    default:
      return false;
  }
}

TEST(EditedAgainstFresh, EveryStepOfRandomEditSequencesMatchesAFreshNetwork) {
  int editsUnderCollapsed = 0;
  for (std::uint64_t seed = 1; seed <= 150; ++seed) {
    RandomChoices choices(seed);
    const RandomModel model = MakeRandomModel(choices);
    const std::vector<NetworkEdit> edits = MakeRandomEdits(choices, model, 12);
    EXPECT_EQ(FirstDifference(model, edits), "") << "seed " << seed;

    EditedNetwork network(model);
    for (const NetworkEdit& edit : edits) {
      const bool underCollapsed = PutUnderCollapsed(network, edit);
      if (network.Apply(edit) == S_OK && underCollapsed) ++editsUnderCollapsed;
    }
  }
  // The sequences do reach the edits this test is about.
  EXPECT_GE(editsUnderCollapsed, 150);
}

}  // namespace
