// Random activity models and random edit sequences for the editable network,
// and the replay of an edit sequence on a network of its own. A network
// solved after every edit must give what a fresh network given the same
// edits gives; `FirstDifference` checks that and names what differs.
//
//   RandomChoices choices(seed);            // or RandomChoices(data, size)
//   const RandomModel model = MakeRandomModel(choices);
//   const std::vector<NetworkEdit> edits = MakeRandomEdits(choices, model, 12);
//   EXPECT_EQ(FirstDifference(model, edits), "");
//
// Everything here is plain data until it is replayed, so a sequence can be
// printed, shrunk by hand, or drawn from a fuzzer's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ActivityTree.h"
#include "ActivityTreeBuilder.h"
#include "ORXHashObject.h"
#include "ORXUnicodeString.h"
#include "VKTModelCustomizedTimeSolver.h"
#include "VKTTimeGroups.h"
#include "network/UnitSolverLists.h"
#include "network/VKTUnitTimeSolver.h"
#include "service/VKTTimeSolverService.h"
#include "support/SolveResults.h"

// The choices of the generators: drawn from a seeded engine, or read from the
// bytes of a fuzzing input, which answer 0 once they run out.
class RandomChoices {
 public:
  explicit RandomChoices(std::uint64_t seed) : _engine(seed) {}
  RandomChoices(const std::uint8_t* data, std::size_t size) : _data(data), _size(size) {}

  // A number in [0, bound); 0 when bound is 1 or less.
  int Below(int bound) {
    if (bound <= 1) return 0;
    if (_data == nullptr) {
      return static_cast<int>(_engine() % static_cast<std::uint64_t>(bound));
    }
    std::uint32_t value = 0;
    for (int byte = 0; byte < 2 && _position < _size; ++byte) value = value << 8 | _data[_position++];
    return static_cast<int>(value % static_cast<std::uint32_t>(bound));
  }
  bool Percent(int percent) { return Below(100) < percent; }
  // True once a byte source has nothing left.
  bool Exhausted() const { return _data != nullptr && _position >= _size; }

 private:
  std::mt19937_64 _engine;
  const std::uint8_t* _data = nullptr;
  std::size_t _size = 0;
  std::size_t _position = 0;
};

// One activity of a model; `parent` is an index into the model's activities,
// -1 for the root (always the first).
struct ModelActivity {
  std::string name;
  int parent = -1;
  double nominal = 0.0;
  double type5 = 0.0;
  double type7 = 0.0;
  bool collapsed = false;
};

// `successor`'s query of `family` and `variant` names `predecessor`.
struct ModelRelation {
  PrecedenceFamily family = PrecedenceFamily::Predecessor;
  int variant = 1;
  int predecessor = 0;
  int successor = 0;
  double delay = 0.0;
  int mode = 0;
};

struct RandomModel {
  std::vector<ModelActivity> activities;
  std::vector<ModelRelation> relations;
};

// The size of a random model.
struct RandomModelShape {
  int activities = 14;
  int relations = 12;
  int collapsedPercent = 30;
};

// A random duration in halves from 0 to 4, sometimes 0.
inline double RandomDuration(RandomChoices& choices) { return choices.Below(9) * 0.5; }

// True when `ancestor` is `activity` or lies above it in the model.
inline bool IsAncestorInModel(const RandomModel& model, int ancestor, int activity) {
  for (int current = activity; current >= 0; current = model.activities[current].parent) {
    if (current == ancestor) return true;
  }
  return false;
}

// A random tree under a root, some activities collapsed, with relations of
// every family but the start-start query 4 (whose children rule reads the
// activities' current starts, which earlier solves change). Relations run
// forward in the order of the activities, mostly between siblings, and never
// between an activity and its ancestor, so most models can be solved.
inline RandomModel MakeRandomModel(RandomChoices& choices, const RandomModelShape& shape = {}) {
  RandomModel model;
  model.activities.push_back({"Root", -1, 0.0, 0.0, 0.0, false});
  for (int index = 1; index < shape.activities; ++index) {
    ModelActivity activity;
    activity.name = "A" + std::to_string(index);
    activity.parent = choices.Below(index);
    activity.nominal = RandomDuration(choices);
    const bool familiesDiffer = choices.Percent(30);
    activity.type5 = familiesDiffer ? RandomDuration(choices) : activity.nominal;
    activity.type7 = familiesDiffer ? RandomDuration(choices) : activity.nominal;
    activity.collapsed = choices.Percent(shape.collapsedPercent);
    model.activities.push_back(activity);
  }
  const int count = static_cast<int>(model.activities.size());
  for (int attempt = 0; attempt < shape.relations && count > 2; ++attempt) {
    ModelRelation relation;
    relation.predecessor = 1 + choices.Below(count - 2);
    relation.successor = relation.predecessor + 1 + choices.Below(count - 1 - relation.predecessor);
    if (choices.Percent(80)) {
      // Mostly between siblings, the relations that the local solve of a
      // collapsed activity and its spreading follow.
      const int parent = model.activities[relation.predecessor].parent;
      std::vector<int> laterSiblings;
      for (int index = relation.predecessor + 1; index < count; ++index) {
        if (model.activities[index].parent == parent) laterSiblings.push_back(index);
      }
      if (laterSiblings.empty()) continue;
      relation.successor = laterSiblings[choices.Below(static_cast<int>(laterSiblings.size()))];
    }
    if (IsAncestorInModel(model, relation.predecessor, relation.successor)) continue;
    switch (choices.Below(4)) {
      case 0:
        relation.family = PrecedenceFamily::Predecessor;
        relation.variant = 1 + choices.Below(4);
        break;
      case 1:
        relation.family = PrecedenceFamily::StartStart;
        relation.variant = 1 + choices.Below(6);
        if (relation.variant >= 4) ++relation.variant;
        break;
      case 2:
        relation.family = PrecedenceFamily::EndEnd;
        relation.variant = 1 + choices.Below(7);
        break;
      default:
        relation.family = PrecedenceFamily::DelayPredecessor;
        relation.variant = 1 + choices.Below(5);
        break;
    }
    relation.delay = choices.Below(5) * 0.5;
    relation.mode = choices.Percent(85) ? 0 : 1 + choices.Below(2);
    // Start-start and end-end queries 1 to 3 also make the successor follow
    // the predecessor's end, which a bounded lag between starts or ends
    // rarely allows.
    const bool alsoFollows =
        relation.family == PrecedenceFamily::StartStart || relation.family == PrecedenceFamily::EndEnd;
    if (alsoFollows && relation.variant <= 3) relation.mode = 0;
    model.relations.push_back(relation);
  }
  return model;
}

// The activities of a model as a tree of reference activities.
inline ActivityTree BuildTree(const RandomModel& model) {
  ActivityTreeBuilder builder(model.activities.front().name);
  for (std::size_t index = 1; index < model.activities.size(); ++index) {
    const ModelActivity& activity = model.activities[index];
    builder.Child(activity.name, activity.nominal, model.activities[activity.parent].name)
        .Durations(activity.name, activity.nominal, activity.type5, activity.type7);
    if (activity.collapsed) builder.Collapsed(activity.name);
  }
  for (const ModelRelation& relation : model.relations) {
    const std::string& predecessor = model.activities[relation.predecessor].name;
    const std::string& successor = model.activities[relation.successor].name;
    switch (relation.family) {
      case PrecedenceFamily::Predecessor:
        builder.Precedence(predecessor, successor, relation.variant);
        break;
      case PrecedenceFamily::StartStart:
        builder.StartStart(predecessor, successor, relation.delay, relation.mode, relation.variant);
        break;
      case PrecedenceFamily::EndEnd:
        builder.EndEnd(predecessor, successor, relation.delay, relation.mode, relation.variant);
        break;
      case PrecedenceFamily::DelayPredecessor:
        builder.DelayPrecedence(predecessor, successor, relation.delay, relation.mode, relation.variant);
        break;
    }
  }
  return builder.Build();
}

// One edit of the editable network, or a relinking of it. Activities are
// named by index into the network's actors (the model's activities, then the
// activities and fake activities that edits added, in order), taken modulo
// their number when the edit is applied, so any numbers make a valid edit.
enum class EditKind {
  AddNewChild,        // a new activity (duration `value`, after actor `second`) under `first`
  AddExistingChild,   // actor `second` under actor `first`
  AddFakeChild,       // a fake activity of duration `value` under `first`
  MoveChild,          // `first` from its parent (or from `third` when `third` >= 0) to `second`
  ChangeDuration,     // `first` gets duration `value`; a negative value restores its own
  AddConstraint,      // from `first` to `second`, customized type `type`, delay `value`
  RemoveConstraints,  // every relation between `first` and `second`
  RemoveConstraint,   // the relation of customized type `type` from `first` to `second`
  Relink,             // the network is linked again along the activities' precedences
};

struct NetworkEdit {
  EditKind kind = EditKind::Relink;
  int first = 0;
  int second = 0;
  int third = -1;
  int type = 0;
  double value = 0.0;
};

inline const char* EditKindName(EditKind kind) {
  switch (kind) {
    case EditKind::AddNewChild:
      return "AddNewChild";
    case EditKind::AddExistingChild:
      return "AddExistingChild";
    case EditKind::AddFakeChild:
      return "AddFakeChild";
    case EditKind::MoveChild:
      return "MoveChild";
    case EditKind::ChangeDuration:
      return "ChangeDuration";
    case EditKind::AddConstraint:
      return "AddConstraint";
    case EditKind::RemoveConstraints:
      return "RemoveConstraints";
    case EditKind::RemoveConstraint:
      return "RemoveConstraint";
    case EditKind::Relink:
      return "Relink";
  }
  return "?";
}

inline std::string Describe(const NetworkEdit& edit) {
  std::ostringstream text;
  text << EditKindName(edit.kind) << "(" << edit.first << ", " << edit.second << ", " << edit.third << ", type "
       << edit.type << ", " << edit.value << ")";
  return text.str();
}

// An actor index that prefers the collapsed activities of the model, so that
// moves and additions under collapsed activities are common.
inline int RandomParentActor(RandomChoices& choices, const RandomModel& model, int actorBound) {
  std::vector<int> collapsed;
  for (std::size_t index = 0; index < model.activities.size(); ++index) {
    if (model.activities[index].collapsed) collapsed.push_back(static_cast<int>(index));
  }
  if (!collapsed.empty() && choices.Percent(60)) {
    return collapsed[choices.Below(static_cast<int>(collapsed.size()))];
  }
  return choices.Below(actorBound);
}

// True when a relation of the model ties `activity` to `parent` or to one of
// its ancestors: putting `activity` under `parent` would then mostly make a
// network that cannot be solved. Actors that edits added are not in the model.
inline bool TiedToLine(const RandomModel& model, int activity, int parent) {
  const int count = static_cast<int>(model.activities.size());
  if (activity >= count || parent >= count) return false;
  for (const ModelRelation& relation : model.relations) {
    if (relation.predecessor == activity && IsAncestorInModel(model, relation.successor, parent)) {
      return true;
    }
    if (relation.successor == activity && IsAncestorInModel(model, relation.predecessor, parent)) {
      return true;
    }
  }
  return false;
}

// `count` random edits for a network of `model`, with moves and additions
// under collapsed activities among them.
inline std::vector<NetworkEdit> MakeRandomEdits(RandomChoices& choices, const RandomModel& model, int count) {
  std::vector<NetworkEdit> edits;
  const int modelSize = static_cast<int>(model.activities.size());
  for (int index = 0; index < count; ++index) {
    // Actors that edits may have added by now, and the model's own; mostly
    // the model's, whose relations the generator knows.
    const int actorBound = modelSize + index;
    NetworkEdit edit;
    edit.first = choices.Below(choices.Percent(25) ? actorBound : modelSize);
    edit.second = choices.Below(choices.Percent(25) ? actorBound : modelSize);
    const int pick = choices.Below(100);
    if (pick < 25) {
      edit.kind = EditKind::MoveChild;
      edit.second = RandomParentActor(choices, model, actorBound);
      if (TiedToLine(model, edit.first, edit.second)) edit.second = 0;
      edit.third = choices.Percent(15) ? choices.Below(actorBound) : -1;
    } else if (pick < 37) {
      edit.kind = EditKind::AddNewChild;
      edit.first = RandomParentActor(choices, model, actorBound);
      edit.value = RandomDuration(choices);
    } else if (pick < 49) {
      edit.kind = EditKind::AddExistingChild;
      edit.first = RandomParentActor(choices, model, actorBound);
      if (TiedToLine(model, edit.second, edit.first)) edit.first = 0;
    } else if (pick < 55) {
      edit.kind = EditKind::AddFakeChild;
      edit.first = RandomParentActor(choices, model, actorBound);
      edit.value = RandomDuration(choices);
    } else if (pick < 65) {
      edit.kind = EditKind::ChangeDuration;
      edit.value = choices.Percent(20) ? -1.0 : RandomDuration(choices);
    } else if (pick < 80) {
      edit.kind = EditKind::AddConstraint;
      // Mostly forward in the order of the actors, so that few edits close a loop.
      if (edit.first > edit.second && choices.Percent(85)) std::swap(edit.first, edit.second);
      if (edit.second < modelSize && IsAncestorInModel(model, edit.first, edit.second)) {
        edit.first = edit.second;
      }
      edit.type = choices.Below(5);
      edit.value = choices.Below(5) * 0.5;
      // A start-start or end-end link without delay binds both ways, which
      // the precedences among siblings rarely allow.
      if ((edit.type == 2 || edit.type == 3) && choices.Percent(85)) {
        edit.value = (1 + choices.Below(4)) * 0.5;
      }
    } else if (pick < 88) {
      edit.kind = EditKind::RemoveConstraints;
    } else if (pick < 95) {
      edit.kind = EditKind::RemoveConstraint;
      edit.type = choices.Below(5);
    } else {
      edit.kind = EditKind::Relink;
    }
    edits.push_back(edit);
  }
  return edits;
}

// What one solve did to every actor of a network: every write into it, in
// order (a fake activity keeps none, so its last times per time type stand
// in), and its result record's span; with the warnings of both solves and the
// number of unit solvers. The writes tell each pass apart, where the times an
// activity keeps are shared by time types of one group.
struct NetworkSnapshot {
  std::string warnings;
  int solverCount = 0;
  std::map<std::string, std::vector<double>> times;
  friend bool operator==(const NetworkSnapshot&, const NetworkSnapshot&) = default;
};

// An editable network of a model, built and linked, on which edits are
// replayed and which is solved in both variants over the fourteen time types.
class EditedNetwork {
 public:
  explicit EditedNetwork(const RandomModel& model) : _tree(BuildTree(model)) {
    for (const ModelActivity& activity : model.activities) {
      AddActor(_tree.Handle(activity.name), activity.name, _tree[activity.name]);
    }
    _solver = new VKTModelCustomizedTimeSolver(_actors.front(), 0, 4);
    _solver->CreateSolversFromDatabaseModel();
    _solver->LinkSolversFromDatabaseModel();
  }
  EditedNetwork(const EditedNetwork&) = delete;
  EditedNetwork& operator=(const EditedNetwork&) = delete;
  ~EditedNetwork() {
    _solver->Release();
    ReleaseResults(_results);
    for (const ReferenceActivity_var& added : _added) added->ClearRelations();
  }

  VKTModelCustomizedTimeSolver& Solver() { return *_solver; }
  VKTTimeSolverService& Service() { return *_solver->GetService(); }

  // Applies one edit and answers the editing operation's result code.
  HRESULT Apply(const NetworkEdit& edit) {
    using Customized = VKTModelCustomizedTimeSolver;
    // Copies: adding an actor may move the others.
    const VKTITimedActivity_var first = Actor(edit.first);
    const VKTITimedActivity_var second = Actor(edit.second);
    const auto type = static_cast<Customized::VKTPrecedenceCustomizedType>(edit.type);
    switch (edit.kind) {
      case EditKind::AddNewChild: {
        ReferenceActivity_var added = ReferenceActivity::Create("added-" + std::to_string(_added.size() + 1));
        added->SetNominalDurations(edit.value, edit.value, edit.value);
        added->AddPrecedence(PrecedenceFamily::Predecessor, 1, second.Get(), 0.0, 0);
        _added.push_back(added);
        AddActor(VKTITimedActivity_var(added.Get()), added->GetName().Text(), added.Get());
        return _solver->AddChild(_actors.back(), first);
      }
      case EditKind::AddExistingChild:
        return _solver->AddChild(second, first);
      case EditKind::AddFakeChild: {
        VKTITimedActivity_var fake;
        const HRESULT result = _solver->AddFakeChild(first, edit.value, fake);
        if (result == S_OK) AddActor(fake, "fake-" + std::to_string(++_fakeCount), nullptr);
        return result;
      }
      case EditKind::MoveChild: {
        const VKTITimedActivity_var oldParent = edit.third >= 0 ? Actor(edit.third) : ParentActivityInNetwork(first);
        return _solver->MoveChild(first, oldParent, second);
      }
      case EditKind::ChangeDuration:
        return _solver->ChangeDurationSolver(first, edit.value);
      case EditKind::AddConstraint:
        return _solver->AddConstraintBetweenSolver(first, second, type, edit.value);
      case EditKind::RemoveConstraints:
        return _solver->RemoveConstraintBetweenSolver(first, second);
      case EditKind::RemoveConstraint:
        return _solver->RemoveConstraintBetweenSolver(first, second, type);
      case EditKind::Relink:
        return _solver->LinkSolversFromDatabaseModel();
    }
    return S_OK;
  }

  // Solves into the activities, then into the results table, and reads what
  // both solves left. The second solve runs on the networks the first one
  // kept, unless `statedAnew`: then every solve states its networks anew, as
  // a network that keeps nothing between solves would.
  NetworkSnapshot SolveBoth(bool statedAnew = false) {
    for (ReferenceActivity* activity : _logged) {
      if (activity != nullptr) activity->ClearWriteLog();
    }
    ORXUnicodeString modelWarning;
    if (statedAnew) Service().NoteShapeEdit();
    _solver->FullSolve(modelWarning);
    ORXUnicodeString resultsWarning;
    if (statedAnew) Service().NoteShapeEdit();
    _solver->FullSolve(VKTITimedActivityTimeType(1), _results, resultsWarning);
    return Snapshot(std::string(modelWarning.Text()) + "|" + resultsWarning.Text());
  }
  NetworkSnapshot SolveBothStatedAnew() { return SolveBoth(true); }

  // The actor that an index of an edit names.
  const VKTITimedActivity_var& Actor(int index) const {
    const int count = static_cast<int>(_actors.size());
    return _actors[((index % count) + count) % count];
  }

  // The reference activity behind the actor of the index; null for a fake one.
  ReferenceActivity* Activity(int index) const {
    const int count = static_cast<int>(_logged.size());
    return _logged[static_cast<std::size_t>(((index % count) + count) % count)];
  }

  // The unit solvers of the network, its root included.
  int SolverCount() {
    ORXRawCollPV solvers;
    Service().CollectSolvers(_solver->GetRootSolver(), solvers);
    return solvers.Size() + 1;
  }

 private:
  void AddActor(const VKTITimedActivity_var& actor, std::string label, ReferenceActivity* logged) {
    _actors.push_back(actor);
    _labels.push_back(std::move(label));
    _logged.push_back(logged);
  }

  // The activity of the unit solver whose children hold the activity's unit
  // solver; null when there is none.
  VKTITimedActivity_var ParentActivityInNetwork(const VKTITimedActivity_var& activity) {
    VKTUnitTimeSolver* solver = nullptr;
    Service().FindSolver(activity, solver);
    if (solver == nullptr) return VKTITimedActivity_var();
    std::vector<VKTUnitTimeSolver*> queue{_solver->GetRootSolver()};
    for (std::size_t head = 0; head < queue.size(); ++head) {
      ORXRawCollPV* children = ChildrenOf(*queue[head]);
      if (children == nullptr) continue;
      for (void* entry : *children) {
        auto* child = static_cast<VKTUnitTimeSolver*>(entry);
        if (child == solver) return queue[head]->GetActivity();
        if (child != nullptr) queue.push_back(child);
      }
    }
    return VKTITimedActivity_var();
  }

  NetworkSnapshot Snapshot(std::string warnings) {
    NetworkSnapshot snapshot;
    snapshot.warnings = std::move(warnings);
    snapshot.solverCount = SolverCount();
    for (std::size_t index = 0; index < _actors.size(); ++index) {
      const VKTITimedActivity_var& actor = _actors[index];
      std::vector<double>& times = snapshot.times[_labels[index]];
      if (_logged[index] != nullptr) {
        for (const ActivityWriteRecord& write : _logged[index]->WriteLog()) {
          times.insert(times.end(), {static_cast<double>(write.operation), static_cast<double>(write.group),
                                     static_cast<double>(write.flag), write.value});
        }
      }
      for (int timeType = 1; timeType <= 14; ++timeType) {
        int group = 0;
        int flag = 0;
        VKTTimeGroupOf(timeType, group, flag);
        times.push_back(actor->GetStartTime(group, flag));
        times.push_back(actor->GetDuration(group, flag));
        times.push_back(actor->GetCustomizedDuration(group, flag));
      }
      const VKTTimeSolverResults* record = ResultOf(_results, actor);
      times.push_back(record != nullptr ? record->GetStartTime() : -1.0);
      times.push_back(record != nullptr ? record->GetEndTime() : -1.0);
    }
    return snapshot;
  }

  ActivityTree _tree;
  std::vector<ReferenceActivity_var> _added;
  std::vector<VKTITimedActivity_var> _actors;
  std::vector<std::string> _labels;
  // The reference activity behind each actor, null for a fake activity.
  std::vector<ReferenceActivity*> _logged;
  int _fakeCount = 0;
  VKTModelCustomizedTimeSolver* _solver = nullptr;
  ORXHashObject _results;
};

// The first way in which what two snapshots hold differs, or "".
inline std::string SnapshotDifference(const NetworkSnapshot& edited, const NetworkSnapshot& fresh) {
  if (edited.warnings != fresh.warnings) {
    return "warnings \"" + edited.warnings + "\" against \"" + fresh.warnings + "\"";
  }
  if (edited.solverCount != fresh.solverCount) {
    return "unit solvers " + std::to_string(edited.solverCount) + " against " + std::to_string(fresh.solverCount);
  }
  // A failed solve leaves times that only say it failed.
  if (edited.warnings != "|") return "";
  for (const auto& [label, times] : edited.times) {
    const auto found = fresh.times.find(label);
    if (found == fresh.times.end()) return label + " missing in the fresh network";
    if (times.size() != found->second.size()) {
      return label + ": " + std::to_string(times.size()) + " values against " + std::to_string(found->second.size());
    }
    for (std::size_t index = 0; index < times.size(); ++index) {
      if (times[index] == found->second[index]) continue;
      std::ostringstream text;
      text << label << " value " << index << ": " << times[index] << " against " << found->second[index];
      return text.str();
    }
  }
  return "";
}

// Replays `edits` on one network of `model`, solving it after each edit, and
// checks every solve against a fresh network given the edits up to that
// point and solved once, each variant over networks stated anew. Answers "" when all agree, else the step, the
// sequence and what differs.
inline std::string FirstDifference(const RandomModel& model, const std::vector<NetworkEdit>& edits) {
  EditedNetwork edited(model);
  for (std::size_t step = 0; step < edits.size(); ++step) {
    const HRESULT editedResult = edited.Apply(edits[step]);
    const NetworkSnapshot editedTimes = edited.SolveBoth();

    EditedNetwork fresh(model);
    HRESULT freshResult = S_OK;
    for (std::size_t replayed = 0; replayed <= step; ++replayed) {
      freshResult = fresh.Apply(edits[replayed]);
    }
    std::string difference = SnapshotDifference(editedTimes, fresh.SolveBothStatedAnew());
    if (editedResult != freshResult) difference = "result codes differ";
    if (difference.empty()) continue;

    std::ostringstream report;
    report << "after edit " << step + 1 << ": " << difference << "\nedits:";
    for (std::size_t shown = 0; shown <= step; ++shown) report << "\n  " << Describe(edits[shown]);
    return report.str();
  }
  return "";
}
