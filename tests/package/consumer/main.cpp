// Schedules "Lay bricks" after "Pour slab" with the installed library and
// checks the times that the solve wrote back; exits 1 on any difference.
// Then solves an endless loop and prints the warning it gives, which must
// not be empty, whatever folder the program runs from. Last, tries a longer
// slab on the editable network, which leaves the activities alone. The
// installed headers are reached by their names and as <VKTTimeSolver/NAME.h>.
#include <VKTTimeSolver/VKTModelTimeSolver.h>

#include <cstdio>

#include "ActivityTreeBuilder.h"
#include "ORXHashObject.h"
#include "VKTModelCustomizedTimeSolver.h"
#include "VKTTimeSolverResults.h"

namespace {

// The start of "Lay bricks" when "Pour slab" lasts 5 on the editable
// network of `project`, or -1 when it has no record.
double BricksStartWithALongerSlab(const ActivityTree& project) {
  ORXHandle<VKTModelCustomizedTimeSolver> network(new VKTModelCustomizedTimeSolver(project.Handle("Project"), 1, 4));
  network->Release();  // the handle keeps the one reference it took
  network->CreateSolversFromDatabaseModel();
  network->LinkSolversFromDatabaseModel();
  network->ChangeDurationSolver(project.Handle("Pour slab"), 5.0);

  ORXHashObject results;
  ORXUnicodeString warnings;
  network->FullSolve(VKTITimedActivityTimeType(11), results, warnings);
  const auto* bricks = static_cast<VKTTimeSolverResults*>(results.Get(project.Handle("Lay bricks").Get()));
  const double start = bricks != nullptr ? bricks->GetStartTime() : -1.0;
  // The records of the table belong to the caller.
  results.ForEach([](const void*, void* record) { static_cast<VKTTimeSolverResults*>(record)->Release(); });
  results.RemoveAll();
  return start;
}

}  // namespace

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
  std::printf("Pour slab ends at %g; Lay bricks runs from %g to %g\n", slabEnd, bricksStart, bricksEnd);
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
  if (loopWarnings.IsEmpty()) return 1;

  const double editedStart = BricksStartWithALongerSlab(project);
  std::printf("with a slab of 5, Lay bricks starts at %g\n", editedStart);
  return editedStart == 5.0 && project["Pour slab"]->GetEndTime(3, 0) == 3.0 ? 0 : 1;
}
