// vkt-solve: schedules a project file with the time solver and prints the
// start and end of every activity.
#include <cerrno>
#include <climits>
#include <iostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "ORXCompiler.h"
#include "PendingFiles.h"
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

// Puts /dev/null, open for reading only, where standard input, output or
// error is closed: no file the run opens can take their place, and a write
// to a closed output still fails.
void OccupyClosedStandardStreams() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", O_RDONLY);
    if (opened >= 0 && opened != descriptor) ::close(opened);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // What the run frees (the file's text, the reader's lists, the solver's
  // tree) stays in the process for its later allocations: memory handed
  // back to the system returns as fresh pages, which it must clear first.
#if defined(M_MMAP_MAX) && defined(M_TRIM_THRESHOLD)
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
#endif
  OccupyClosedStandardStreams();
  RemovePendingFilesOnSignals();
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const int status = RunSolveCommand(arguments, std::cin, std::cout, std::cerr, teardown);
  std::cout.flush();
  if (!std::cout) return status == 0 ? 2 : status;
  return status;
}
