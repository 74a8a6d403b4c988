// vkt-solve: schedules a project file with the time solver and prints the
// start and end of every activity.
#include <iostream>
#include <string>
#include <vector>

#include "SolveCommand.h"

namespace {

// The process ends right after the run, so the model is left to its end,
// except where a sanitizer checks that everything is freed.
#if defined(__SANITIZE_ADDRESS__)
constexpr ModelTeardown teardown = ModelTeardown::Free;
#else
constexpr ModelTeardown teardown = ModelTeardown::AtProcessExit;
#endif

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const int status = RunSolveCommand(arguments, std::cin, std::cout, std::cerr, teardown);
  std::cout.flush();
  if (!std::cout) return status == 0 ? 2 : status;
  return status;
}
