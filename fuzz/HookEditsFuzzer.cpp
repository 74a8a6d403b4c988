// Random edits of the editable network made from the activities' write
// hooks while the network is solved, fresh and on its kept networks, now and
// then with a solve asked for from inside. Besides what the sanitizers
// catch: an edit of shape or relations made during a solve is refused, and
// once the hooks are gone the network solves as a fresh network given the
// edits made before the solves and the durations taken during them.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "support/RandomEditedNetwork.h"

namespace {

// An edit that one activity's hook makes at its `write`-th write.
struct HookEdit {
  int activity = 0;
  int write = 1;
  bool nestedSolve = false;
  NetworkEdit edit;
};

// Whether the network must refuse the edit during a solve; a relation of
// customized type 0 is answered S_OK before anything is looked at.
bool RefusedDuringSolve(const NetworkEdit& edit) {
  if (edit.kind == EditKind::ChangeDuration) return false;
  const bool relation = edit.kind == EditKind::AddConstraint || edit.kind == EditKind::RemoveConstraint;
  return !(relation && edit.type == 0);
}

std::vector<HookEdit> MakeHookEdits(RandomChoices& choices, const RandomModel& model) {
  std::vector<HookEdit> hookEdits;
  const int count = 1 + choices.Below(6);
  for (const NetworkEdit& edit : MakeRandomEdits(choices, model, count)) {
    HookEdit hookEdit;
    hookEdit.activity = choices.Below(static_cast<int>(model.activities.size()));
    hookEdit.write = 1 + choices.Below(8);
    hookEdit.nestedSolve = choices.Percent(10);
    hookEdit.edit = edit;
    // A new activity joins the actors even when the edit is refused.
    if (hookEdit.edit.kind == EditKind::AddNewChild) hookEdit.edit.kind = EditKind::AddExistingChild;
    hookEdits.push_back(hookEdit);
  }
  return hookEdits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RandomChoices choices(data, size);
  RandomModelShape shape;
  shape.activities = 2 + choices.Below(12);
  shape.relations = choices.Below(14);
  shape.collapsedPercent = choices.Below(70);
  const RandomModel model = MakeRandomModel(choices, shape);
  const std::vector<NetworkEdit> before = MakeRandomEdits(choices, model, choices.Below(4));
  const std::vector<HookEdit> hookEdits = MakeHookEdits(choices, model);
  const int hookedSolves = 1 + choices.Below(3);

  EditedNetwork network(model);
  for (const NetworkEdit& edit : before) network.Apply(edit);
  if (choices.Percent(70)) network.SolveBoth();

  std::vector<NetworkEdit> taken = before;
  std::vector<int> writes(model.activities.size(), 0);
  std::vector<bool> done(hookEdits.size(), false);
  // Makes the edits planned for the activity's `count`-th write.
  const auto editAt = [&](int activity, int count) {
    for (std::size_t index = 0; index < hookEdits.size(); ++index) {
      const HookEdit& hookEdit = hookEdits[index];
      if (hookEdit.activity != activity || done[index] || count < hookEdit.write) continue;
      done[index] = true;
      if (hookEdit.nestedSolve) {
        ORXUnicodeString nested("nested");
        network.Solver().FullSolve(nested);
        FuzzCheck(nested.Text() == std::string("nested"), "a solve asked for during a solve does not run");
      }
      const HRESULT result = network.Apply(hookEdit.edit);
      if (RefusedDuringSolve(hookEdit.edit)) {
        FuzzCheck(result == E_FAIL, "an edit of shape or relations during a solve is refused", Describe(hookEdit.edit));
      } else if (result == S_OK) {
        taken.push_back(hookEdit.edit);
      }
    }
  };
  for (const HookEdit& hookEdit : hookEdits) {
    const int activity = hookEdit.activity;
    if (ReferenceActivity* hooked = network.Activity(activity)) {
      hooked->SetWriteHook([&, activity](const ActivityWriteRecord&) { editAt(activity, ++writes[activity]); });
    }
  }
  for (int solve = 0; solve < hookedSolves; ++solve) network.SolveBoth();
  for (const HookEdit& hookEdit : hookEdits) {
    if (ReferenceActivity* activity = network.Activity(hookEdit.activity)) activity->SetWriteHook({});
  }

  const NetworkSnapshot edited = network.SolveBoth();
  EditedNetwork fresh(model);
  for (const NetworkEdit& edit : taken) fresh.Apply(edit);
  const std::string difference = SnapshotDifference(edited, fresh.SolveBothStatedAnew());
  FuzzCheck(difference.empty(), "after the hooked solves the network solves as a fresh one with the edits taken",
            difference);
  return 0;
}
