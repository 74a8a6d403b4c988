// Built with WITH_FORMATS against the formats library too. Builds "Lay bricks" after "Pour slab" with the installed
// value-type API, solves it, tries a longer slab in a what-if session, then reads the plan named on the command line
// and prints its JSON report; exits 1 on any difference from the times worked by hand.
#include <VKTTimeSolver/Plan.h>
#include <VKTTimeSolver/Schedule.h>
#include <VKTTimeSolver/WhatIf.h>

#include <cstdio>

#ifdef WITH_FORMATS
#include <VKTTimeSolver/PlanFiles.h>
#endif

int main(int argc, char** argv) {
  vkt::Plan plan("Project");
  plan.AddActivity({.id = "Pour slab", .duration = 3.0});
  plan.AddActivity({.id = "Lay bricks", .duration = 2.0});
  plan.AddLink({.predecessor = "Pour slab", .successor = "Lay bricks", .type = vkt::LinkType::FinishToStart});

  const vkt::Schedule schedule = vkt::Solve(plan);
  const vkt::ActivityTimes bricks = schedule.Times(vkt::TimeType::Type11, "Lay bricks");
  std::printf("Lay bricks runs from %g to %g, total float %g\n", *bricks.earlyStart, *bricks.earlyEnd,
              *bricks.totalFloat);
  if (bricks.earlyStart != 3.0 || bricks.earlyEnd != 5.0 || bricks.critical != true) return 1;

  vkt::WhatIfSession session(plan);
  session.SetDuration("Pour slab", 5.0);
  const double editedStart = *session.Solve().Times(vkt::TimeType::Type11, "Lay bricks").earlyStart;
  std::printf("with a slab of 5, Lay bricks starts at %g\n", editedStart);
  if (editedStart != 5.0) return 1;

#ifdef WITH_FORMATS
  if (argc < 2) return 0;
  try {
    std::fputs(vkt::WriteReport(vkt::Solve(vkt::ReadPlan(argv[1])), vkt::ReportFormat::Json).c_str(), stdout);
  } catch (const vkt::Error& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
#else
  (void)argc;
  (void)argv;
#endif
  return 0;
}
