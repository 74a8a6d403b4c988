// The risk inputs of a JSON model: uncertain durations of activities,
// correlation groups and risk events, with activities named by their place
// in the model description (pre-order, the root first).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "risk/VKTUncertainDuration.h"

struct RiskModelDuration {
  std::size_t activity = 0;
  VKTUncertainDuration duration;
};

struct RiskModelCorrelation {
  std::vector<std::size_t> activities;
  double rankCorrelation = 0.0;
};

struct RiskModelEvent {
  std::string id;
  double probability = 0.0;
  double addedDuration = 0.0;
  std::vector<std::size_t> activities;
};

struct RiskModel {
  std::vector<RiskModelDuration> durations;
  std::vector<RiskModelCorrelation> correlations;
  std::vector<RiskModelEvent> events;
};
