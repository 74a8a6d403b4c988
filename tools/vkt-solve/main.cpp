// vkt-solve: schedules a project file with the time solver and prints the
// start and end of every activity.
#include <climits>
#include <iostream>
#include <string>
#include <vector>

#include "ORXCompiler.h"
#include "SolveCommand.h"

#if !defined(ORX_PORTABLE) && defined(__has_include)
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif
#endif

namespace {

// The process ends right after the run, so the model is left to its end,
// except where a sanitizer checks that everything is freed.
#ifdef ORX_ADDRESS_SANITIZER
constexpr ModelTeardown teardown = ModelTeardown::Free;
#else
constexpr ModelTeardown teardown = ModelTeardown::AtProcessExit;
#endif

}  // namespace

int main(int argc, char** argv) {
  // What the run frees (the file's text, the reader's lists, the solver's
  // tree) stays in the process for its later allocations: memory handed
  // back to the system returns as fresh pages, which it must clear first.
#if defined(M_MMAP_MAX) && defined(M_TRIM_THRESHOLD)
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
#endif
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const int status = RunSolveCommand(arguments, std::cin, std::cout, std::cerr, teardown);
  std::cout.flush();
  if (!std::cout) return status == 0 ? 2 : status;
  return status;
}
