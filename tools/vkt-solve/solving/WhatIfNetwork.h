// The editable network of a schedule tree, kept between what-if edits and
// solves: each solve re-solves the network as the edits left it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "LibraryTraceCapture.h"
#include "ORXHandle.h"
#include "ScheduleReport.h"
#include "ScheduleTree.h"
#include "SolveSettings.h"
#include "VKTModelCustomizedTimeSolver.h"
#include "WhatIfEdit.h"

class WhatIfNetwork {
 public:
  // Builds and links the network of the tree's root for the settings' time
  // types; the tree, which the edits change with it, must outlive it.
  WhatIfNetwork(ScheduleTree& tree, const SolveSettings& settings);
  WhatIfNetwork(const WhatIfNetwork&) = delete;
  WhatIfNetwork& operator=(const WhatIfNetwork&) = delete;
  ~WhatIfNetwork();

  // False when the network could not be built; nothing else may be called then.
  bool Built() const { return _built; }
  // Applies `edit`, checked against the model beforehand; false with `error`
  // naming it when the network refuses it.
  bool Apply(const WhatIfEdit& edit, std::vector<std::string>& notes, std::string& error);
  // Solves the network into result records and fills the report from them
  // (fake activities included), the model left as it was.
  void Solve(const SolveSettings& settings, const LibraryTraceCapture& trace, ScheduleReport& report);

 private:
  // The editor that applies each edit to the network and the tree.
  struct Editor;

  ScheduleTree& _tree;
  ORXHandle<VKTModelCustomizedTimeSolver> _solver;
  bool _built = false;
  std::unique_ptr<Editor> _editor;
};
