#include "ModelActivities.h"

#include "DateConstraints.h"

namespace {

// Durations, lower bound, expansion, and the initial start of every time
// group under both flags.
void SetInputs(ReferenceActivity& activity, const ModelActivity& description) {
  activity.SetNominalDurations(description.duration, description.durationType5, description.durationType7);
  activity.SetTimeLowerBound(description.lowerBound);
  activity.SetExpanded(description.expanded);
  activity.SetEveryStartTime(description.start);
}

}  // namespace

// Creates every activity first, then links children and query answers, which
// may name any activity. Lists are made to the sizes the description gives.
// Links made before a failure are broken as the destructor breaks them.
ModelActivities::ModelActivities(const ModelDescription& model) {
  try {
    CreateAndLink(model);
  } catch (...) {
    Unlink();
    throw;
  }
}

void ModelActivities::CreateAndLink(const ModelDescription& model) {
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
    activity.ReserveChildren(static_cast<int>(description.children.size()));
    for (std::size_t child : description.children) activity.AddReferenceChild(*_activities[child]);
    for (const ModelQuery& query : description.queries) {
      if (query.entries.size() > 1) activity.ReservePrecedences(query.family, query.variant, query.entries.size());
      for (const ModelRelatedActivity& entry : query.entries) {
        activity.AddReferencePrecedence(query.family, query.variant, *_activities[entry.activity], entry.delay,
                                        entry.mode);
      }
    }
  }
  SetLagMaxima(model);
  SetBoundRanges(model);
}

// The date constraints of each activity, narrowed into one range.
void ModelActivities::SetBoundRanges(const ModelDescription& model) {
  const auto& constraints = model.dateConstraints;
  for (auto first = constraints.begin(); first != constraints.end();) {
    VKTTimeBoundRange range;
    auto next = first;
    for (; next != constraints.end() && next->activity == first->activity; ++next) {
      NarrowBoundRange(range, next->kind, next->time);
    }
    _activities[first->activity]->SetTimeBoundRange(range);
    first = next;
  }
}

// The maximum lags go to the entries once these exist.
void ModelActivities::SetLagMaxima(const ModelDescription& model) {
  for (const ModelLagMaximum& maximum : model.lagMaxima) {
    _activities[maximum.owner]->SetLagMaximum(maximum.family, maximum.variant, maximum.entry, maximum.maximum);
  }
}

ModelActivities::~ModelActivities() { Unlink(); }

void ModelActivities::Unlink() {
  for (ReferenceActivity_var& activity : _activities) {
    activity->ClearChildren();
    activity->ClearRelations();
  }
}

VKTITimedActivity_var ModelActivities::Handle(std::size_t index) const {
  return VKTITimedActivity_var(_activities[index].Get());
}
