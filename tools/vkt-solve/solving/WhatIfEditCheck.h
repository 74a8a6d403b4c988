// Checks the what-if edits against the model before any activity or solver
// network exists, so that a wrong name or an impossible edit is found at
// once, even in a very large model; resolves every name to its node.
#pragma once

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
