// The whole command: arguments in, exit status out.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "ModelTeardown.h"

// Exit statuses of vkt-solve.
inline constexpr int exitScheduled = 0;
inline constexpr int exitWarning = 1;
inline constexpr int exitInputError = 2;
inline constexpr int exitOutOfMemory = 3;

// Runs vkt-solve with `arguments` (without the program name), reading "-"
// from `input`; the schedule goes to `output` unless --output names a file,
// messages go to `messages`. Answers the exit status; memory that runs out
// ends the run with exitOutOfMemory, a message that says what the run was
// doing, and no file written. With
// ModelTeardown::AtProcessExit the model stays until the process ends.
int RunSolveCommand(const std::vector<std::string>& arguments, std::istream& input, std::ostream& output,
                    std::ostream& messages, ModelTeardown teardown = ModelTeardown::Free);

// "vkt-solve 0.1.0"
std::string VersionText();
