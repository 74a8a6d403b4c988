// Schedules "Lay bricks" after "Pour slab" with the installed library and
// checks the times that the solve wrote back; exits 1 on any difference.
// Then solves an endless loop and prints the warning it gives, which must
// not be empty, whatever folder the program runs from.
#include <cstdio>

#include "ActivityTreeBuilder.h"
#include "VKTModelTimeSolver.h"

int main() {
  ActivityTree project = ActivityTreeBuilder("Project")
                             .Child("Pour slab", 3.0)
                             .Child("Lay bricks", 2.0)
                             .Precedence("Pour slab", "Lay bricks")
                             .Build();

  ORXHandle<VKTModelTimeSolver> solver(new VKTModelTimeSolver());
  solver->Release();  // the handle keeps the one reference it took
  ORXUnicodeString warnings;
  solver->FullSolve(project.Handle("Project"), warnings, 1, 4);

  // Displayed type 4 solves time type 11, whose times live in group 3, flag 0.
  const double slabEnd = project["Pour slab"]->GetEndTime(3, 0);
  const double bricksStart = project["Lay bricks"]->GetStartTime(3, 0);
  const double bricksEnd = project["Lay bricks"]->GetEndTime(3, 0);
  std::printf("Pour slab ends at %g; Lay bricks runs from %g to %g\n", slabEnd, bricksStart,
              bricksEnd);
  if (!warnings.IsEmpty()) {
    std::fprintf(stderr, "unexpected warning: %s\n", warnings.ConvertToChar());
    return 1;
  }
  if (slabEnd != 3.0 || bricksStart != 3.0 || bricksEnd != 5.0) return 1;

  ActivityTree loop = ActivityTreeBuilder("Loop")
                          .Child("Egg", 1.0)
                          .Child("Hen", 1.0)
                          .Precedence("Egg", "Hen")
                          .Precedence("Hen", "Egg")
                          .Build();
  ORXUnicodeString loopWarnings;
  solver->FullSolve(loop.Handle("Loop"), loopWarnings, 1, 4);
  std::printf("loop warning: %s\n", loopWarnings.ConvertToChar());
  return loopWarnings.IsEmpty() ? 1 : 0;
}
