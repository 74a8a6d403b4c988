// A project model as the importers read it, before any activity exists: the
// activities in depth-first pre-order (the root first), each with its inputs
// and the answers of its precedence queries, relations already resolved to
// positions in the list.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ORXHugePageAllocator.h"
#include "PrecedenceQuery.h"

// One entry of a query's answer: the related activity with its delay and mode.
struct ModelRelatedActivity {
  std::size_t activity = 0;
  double delay = 0.0;
  int mode = 0;
};

// The answer of one precedence query of an activity.
struct ModelQuery {
  PrecedenceFamily family = PrecedenceFamily::Predecessor;
  int variant = 1;
  std::vector<ModelRelatedActivity> entries;
};

struct ModelActivity {
  static constexpr std::size_t noParent = static_cast<std::size_t>(-1);

  std::string id;
  std::string name;
  double duration = 0.0;
  double durationType5 = 0.0;
  double durationType7 = 0.0;
  double lowerBound = 0.0;
  // The initial start of every time group, under both flags.
  double start = 0.0;
  bool expanded = true;
  std::size_t parent = noParent;
  std::vector<std::size_t> children;
  std::vector<ModelQuery> queries;
};

// The activities of a model: a big model's list lies on huge pages, which
// take one page fault per 2 MiB as it is filled.
using ModelActivityList = std::vector<ModelActivity, ORXHugePageAllocator<ModelActivity>>;

struct ModelDescription {
  // The preference "TimeDisplayed" to create before solving, when given.
  std::optional<int> timeDisplayed;
  ModelActivityList activities;
  // Facts about the input that the user should hear once (for instance
  // that its resources are ignored); not errors.
  std::vector<std::string> notes;
};
