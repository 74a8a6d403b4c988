#include "ModelActivities.h"

#include <cmath>

namespace {

// Equal values with the same sign, so that -0 is written over 0.
bool SameDouble(double first, double second) {
  return first == second && std::signbit(first) == std::signbit(second);
}

// Durations, lower bound, expansion, and the initial start of every time
// group under both flags.
void SetInputs(ReferenceActivity& activity, const ModelActivity& description) {
  activity.SetNominalDurations(description.duration, description.durationType5,
                               description.durationType7);
  activity.SetTimeLowerBound(description.lowerBound);
  activity.SetExpanded(description.expanded);
  // Most models start everything at 0, which a new activity holds already.
  for (int group = 0; group < VKTTimeGroupCount; ++group) {
    for (int flag = 0; flag <= 1; ++flag) {
      if (!SameDouble(activity.GetStartTime(group, flag), description.start)) {
        activity.SetStartTime(group, description.start, flag);
      }
    }
  }
  activity.ClearWriteLog();
}

}  // namespace

// Creates every activity first, then links children and query answers, which
// may name any activity.
ModelActivities::ModelActivities(const ModelDescription& model) {
  _activities.reserve(model.activities.size());
  for (const ModelActivity& description : model.activities) {
    ReferenceActivity_var activity = ReferenceActivity::Create(description.name);
    activity->SetKeepsWriteLog(false);
    SetInputs(*activity, description);
    _activities.push_back(std::move(activity));
  }
  for (std::size_t index = 0; index < model.activities.size(); ++index) {
    const ModelActivity& description = model.activities[index];
    ReferenceActivity& activity = *_activities[index].Get();
    for (std::size_t child : description.children) activity.AddChild(_activities[child].Get());
    for (const ModelQuery& query : description.queries) {
      for (const ModelRelatedActivity& entry : query.entries) {
        activity.AddPrecedence(query.family, query.variant, _activities[entry.activity].Get(),
                               entry.delay, entry.mode);
      }
    }
  }
}

ModelActivities::~ModelActivities() {
  for (ReferenceActivity_var& activity : _activities) {
    activity->ClearChildren();
    activity->ClearRelations();
  }
}

VKTITimedActivity_var ModelActivities::Handle(std::size_t index) const {
  return VKTITimedActivity_var(_activities[index].Get());
}
