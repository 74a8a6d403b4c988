// The what-if edits of the command line: changes tried on the editable
// solver network, applied in the order given, that leave the model alone.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "PlannerLinks.h"

enum class WhatIfEditKind { SetDuration, AddRelation, RemoveRelation, AddFake, Move };

struct WhatIfEdit {
  WhatIfEditKind kind = WhatIfEditKind::SetDuration;
  // The option and its argument as written, to name the edit in messages.
  std::string option;
  std::string argument;
  // The activities named, in the argument's order: the activity (set
  // duration); A and B (relations); the parent (fake); the activity, its old
  // and its new parent (move).
  std::vector<std::string> activities;
  // The nodes that `activities` name, once the edits have been checked
  // against the model: model positions, then fakes in creation order.
  std::vector<std::size_t> nodes;
  // The duration (set duration, fake) or the delay (add relation).
  double value = 0.0;
  // The customized relation type, 1 precedence to 4 delay; 0 for a removal
  // of every kind.
  int relationType = 0;
  // A link in a planner's words ("A,B,SS,lag=2,maxLag=5", B's link to A):
  // recorded as linking records the same link of a model, with `value` as
  // the delay and this mode and maximum lag; held by B and naming A, or
  // held by A and naming B when `linkReversed` (an SF link).
  bool plannerLink = false;
  PlannerLinkType linkType = PlannerLinkType::FinishStart;
  bool linkBounded = false;
  int linkMode = 0;
  double linkMaximum = std::numeric_limits<double>::infinity();
  bool linkReversed = false;
};

// True for the options of the edits ("--set-duration" and the others).
bool IsWhatIfEditOption(const std::string& option);

// Parses the argument of one edit option ("--set-duration" and the others);
// false with `error` set when it does not have the option's form.
bool ParseWhatIfEdit(const std::string& option, const std::string& argument, WhatIfEdit& edit, std::string& error);
// The same with the argument given in its parts, as they stand between the
// commas (ID and DURATION for "--set-duration"), so that names may hold a
// comma; the edit's argument is the parts joined, to name it in messages.
bool ParseWhatIfEditParts(const std::string& option, const std::vector<std::string>& parts, WhatIfEdit& edit,
                          std::string& error);
