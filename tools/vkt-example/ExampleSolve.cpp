// Solves a small example project with the library and prints its schedule:
// the smallest complete use of VKTModelTimeSolver.
#include <cstdio>

#include "ActivityTreeBuilder.h"
#include "VKTModelTimeSolver.h"

// Builds a five-activity project, has the solver schedule it, and prints one row per activity from
// the project's own activities. The solver gets the tree by handle, so the project must outlive
// the solve, and start and end times are read only after FullSolve has run. The exit status is 1
// when the solve left a warning and 0 otherwise.
int main() {
  ActivityTree project = ActivityTreeBuilder("House")
                             .Child("Foundation", 5.0)
                             .Child("Walls", 10.0)
                             .Child("Roof", 4.0)
                             .Child("Plumbing", 6.0)
                             .Child("Inspection", 0.0)
                             .Precedence("Foundation", "Walls")
                             .Precedence("Walls", "Roof")
                             .StartStart("Walls", "Plumbing", 2.0, 0)
                             .EndEnd("Roof", "Plumbing", 0.0, 0)
                             .Precedence("Roof", "Inspection")
                             .Precedence("Plumbing", "Inspection")
                             .Build();

  ORXHandle<VKTModelTimeSolver> solver(new VKTModelTimeSolver());
  solver->Release();  // the handle keeps the one reference it took
  ORXUnicodeString warnings;
  solver->FullSolve(project.Handle("House"), warnings, 1, 4);

  std::printf("%-12s %10s %10s\n", "activity", "start", "end");
  for (const auto& activity : project.Activities()) {
    std::printf("%-12s %10g %10g\n", activity->GetName().ConvertToChar(),
                activity->GetStartTime(3, 0), activity->GetEndTime(3, 0));
  }
  // Tested after the table is printed, so a solve with a warning still shows its schedule on
  // standard output.
  if (!warnings.IsEmpty()) {
    std::fprintf(stderr, "warning: %s\n", warnings.ConvertToChar());
    return 1;
  }
  return 0;
}
