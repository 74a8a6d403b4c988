// What a planner reads of a failed solve: the constraints that contradict
// each other, in the order of their cycle, and by how much they overshoot.
#pragma once

#include <string>
#include <vector>

#include "VKTScheduleConflict.h"

// One constraint of the cycle with the names of its activities.
struct ConflictStep {
  VKTScheduleConflict::ConstraintKind kind = VKTScheduleConflict::ConstraintKind::Length;
  // The activity and, for a relation or containment, the other one (the
  // later one of a link, the parent of a child).
  std::string activity;
  std::string other;
  VKTScheduleConflict::Point point = VKTScheduleConflict::Point::Start;
  VKTScheduleConflict::Point otherPoint = VKTScheduleConflict::Point::Start;
  bool hasMinimum = false;
  double minimum = 0.0;
  bool hasMaximum = false;
  double maximum = 0.0;
  // Whether the cycle runs through the upper end, from `other` back to `activity`.
  bool throughMaximum = false;
};

struct ConflictMessage {
  // "These constraints contradict each other", the cycle's activities, one
  // line per constraint, and the overshoot.
  std::string text;
  // The activities of the cycle in order, the first one not repeated at the end.
  std::vector<std::string> activities;
};

// The message for `steps` in the order of their cycle, which it begins at
// an earliest time when one is in it, or else after the first link held at
// its maximum, so that the cycle reads forward to what it contradicts.
ConflictMessage WriteConflictMessage(std::vector<ConflictStep> steps, double overshoot);
