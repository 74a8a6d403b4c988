// Checks of a model that has been read, for inputs that the solver would
// pass over without a word: refused where they can only be a mistake, a note
// where a model may carry them on purpose.
#pragma once

#include <string>

#include "ModelDescription.h"

// The JSON path of activity `index` ("/root/children/2"), from its parents.
std::string ModelActivityPath(const ModelDescription& model, std::size_t index);

// Refuses a lower bound or a start on the root, which the solver never
// reads, and a start that no query of the parent reads. False with `error`
// naming `fileName` and the JSON path.
bool RefuseIneffectiveFields(const ModelDescription& model, const std::string& fileName, std::string& error);

// Adds a note for each kind of input that the solver ignores: durations of
// the root and of expanded activities with children, relations that the
// root itself states, and activities related to themselves.
void NoteIgnoredInputs(ModelDescription& model);
