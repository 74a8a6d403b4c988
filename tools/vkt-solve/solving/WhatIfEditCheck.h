// Checks the what-if edits against the model before any activity or solver
// network exists, so that a wrong name or an impossible edit is found at
// once, even in a very large model; resolves every name to its node.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ModelDescription.h"
#include "WhatIfEdit.h"

// Resolves the activities of every edit, in order (an id, a fake's label
// "fake-N" of an earlier --add-fake, or a name that one activity alone
// carries) into `WhatIfEdit::nodes`: model positions, then fakes in creation
// order. Refuses an edit that the network could not apply, with `error`
// saying why in words; appends to `notes` what an accepted edit does that a
// user may not expect, or that it does nothing.
bool CheckWhatIfEdits(const ModelDescription& model, std::vector<WhatIfEdit>& edits, std::vector<std::string>& notes,
                      std::string& error);

// The same check one edit at a time, each after those checked before it, so
// that a session of many edits does the work of each once. A refused edit
// leaves the checker as it was; the model must outlive the checker.
class WhatIfEditChecker {
 public:
  explicit WhatIfEditChecker(const ModelDescription& model);
  WhatIfEditChecker(const WhatIfEditChecker&) = delete;
  WhatIfEditChecker& operator=(const WhatIfEditChecker&) = delete;
  ~WhatIfEditChecker();

  bool Check(WhatIfEdit& edit, std::vector<std::string>& notes, std::string& error);

 private:
  struct State;
  std::unique_ptr<State> _state;
};
