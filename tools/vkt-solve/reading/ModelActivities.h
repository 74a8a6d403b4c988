// The activities of a model description as reference activities of the
// in-memory activity model: one per description entry, same positions,
// children and query answers set. The library sees them only through the
// activity interfaces.
#pragma once

#include <cstddef>
#include <vector>

#include "ModelDescription.h"
#include "ReferenceActivity.h"
#include "VKTITimedActivity.h"

class ModelActivities {
 public:
  explicit ModelActivities(const ModelDescription& model);
  ModelActivities(const ModelActivities&) = delete;
  ModelActivities& operator=(const ModelActivities&) = delete;
  // Breaks every child list and relation first, so that relation cycles and
  // deep trees are released without recursion.
  ~ModelActivities();

  // The activity at `index` as the library sees it.
  VKTITimedActivity_var Handle(std::size_t index) const;

 private:
  void CreateAndLink(const ModelDescription& model);
  void SetLagMaxima(const ModelDescription& model);
  void SetBoundRanges(const ModelDescription& model);
  // Breaks every child list and relation.
  void Unlink();

  std::vector<ReferenceActivity_var> _activities;
};
