#include "VKTModelTimeSolver.h"

#include <cstddef>
#include <new>
#include <string>

#include "ORXHandle.h"
#include "VKTITimedPrecedence.h"
#include "VKTTimeSolverModule.h"
#include "network/VKTUnitTimeSolver.h"
#include "service/VKTTimeSolverService.h"

VKT_DEFINE_META_CLASS(VKTModelTimeSolver, ORXComponentClass, ORXBaseUnknown::MetaObject(), "ORXNull")

unsigned char VKTModelTimeSolver::_mutex = 0;

namespace {

// Trace labels are padded with spaces to this width, the name follows.
constexpr std::size_t TraceLabelWidth = 45;

// Traces `label` padded to the label width, directly followed by the name of `activity`.
void TraceActivityName(const char* label, const VKTITimedActivity_var& activity) {
  std::string line = label;
  if (line.size() < TraceLabelWidth) line.append(TraceLabelWidth - line.size(), ' ');
  line += activity->GetName().Text();
  VKTTrace(line.c_str());
}

// Marks a solve as running for as long as it lives, so that every way out of
// a solve clears the mark again.
class RunningSolve {
 public:
  explicit RunningSolve(unsigned char& mark) : _mark(mark) { _mark = 1; }
  ~RunningSolve() { _mark = 0; }
  RunningSolve(const RunningSolve&) = delete;
  RunningSolve& operator=(const RunningSolve&) = delete;

 private:
  unsigned char& _mark;
};

// Builds a fresh solver run on `root`, links it and solves it into the
// activities, then releases the service and the root unit solver, which owns
// the tree, on every way out. A displayed type is given to the service only
// when there is one.
void SolveTree(const VKTITimedActivity_var& root, unsigned char displayedTypeOnly, const int* displayedType,
               ORXUnicodeString& warnings) {
  ORXHandle<VKTUnitTimeSolver> rootSolver(new VKTUnitTimeSolver(root));
  rootSolver->Release();  // the handle keeps the one reference it took
  ORXHandle<VKTTimeSolverService> service(new VKTTimeSolverService(rootSolver.Get(), displayedTypeOnly));
  service->Release();
  if (displayedType != nullptr) service->SetDisplayedType(*displayedType);
  service->BuildSolverTree(rootSolver.Get());
  service->LinkSolvers();
  service->FullSolve(warnings);
}

// Traces that memory ran out, when there is room left for the line.
void TraceOutOfMemory() noexcept {
  try {
    VKTTrace("ERROR: Not enough memory for the solve");
  } catch (const std::bad_alloc&) {
    // The caller of a full solve still finds the warning.
  }
}

// The root of `activity`'s tree as an activity; null when the activity has
// no root or the root does not offer the activity interface.
VKTITimedActivity_var RootOf(const VKTITimedActivity_var& activity) {
  return VKTITimedActivity_var(activity->GetRootActivity());
}

// The incremental solve between its entry and exit traces: refuses a null
// input and a solve that runs already (handing the input back in `pending`),
// else solves the displayed time type of the whole tree and drops the warning.
void SolveIncrementally(const VKTITimedActivity_var& activity, ORXListValORXBaseUnknown_var& pending,
                        unsigned char& solving) {
  const VKTITimedActivity_var input = activity;
  if (input.IsNull()) {
    VKTTrace("ERROR: spTimedActivity is NULL_var!!");
    return;
  }
  if (solving != 0) {
    VKTTrace("ERROR: Already Solving");
    TraceActivityName("Input Activity:", input);
    pending.Append(ORXBaseUnknown_var(input));
    return;
  }

  const RunningSolve running(solving);
  TraceActivityName("Input Activity:", input);
  const VKTITimedActivity_var root = RootOf(input);
  if (root.IsNull()) {
    VKTTrace("ERROR: root Object is NULL_var!!");
    return;
  }
  TraceActivityName("Root Activity:", root);
  ORXUnicodeString droppedWarnings;
  SolveTree(root, 1, nullptr, droppedWarnings);
}

}  // namespace

// Traces the construction; loads the module when nothing did yet.
VKTModelTimeSolver::VKTModelTimeSolver() {
  VKTTimeSolverModuleEnsureLoaded();
  VKTTrace("VKTModelTimeSolver - default CONSTRUCTOR");
}

// Traces the destruction.
VKTModelTimeSolver::~VKTModelTimeSolver() { VKTTrace("VKTModelTimeSolver - DESTRUCTOR"); }

// Null: the class is not created through its meta-class.
ORXBaseUnknown* VKTModelTimeSolver::CreateItself() { return nullptr; }

// Solves the tree of the activity's root and answers 0.0. Gives up silently
// for a null activity, a solve that runs already and a null root. The root's
// PrepareSolve runs before the solve is marked as running, so a solve that
// PrepareSolve asks for is not refused: it runs to its end first. Memory
// that runs out fails the solve with the out-of-memory warning, once the
// solver run is released.
double VKTModelTimeSolver::FullSolve(const VKTITimedActivity_var& activity, ORXUnicodeString& warnings,
                                     unsigned char displayedTypeOnly, const int& displayedType) {
  try {
    VKTTrace("Entering VKTModelTimeSolver - FULLSOLVE");
    VKTITimedActivity_var root;
    if (!activity.IsNull() && _mutex == 0) root = RootOf(activity);
    if (!root.IsNull()) {
      const VKTITimedPrecedence_var precedence = root;
      if (!precedence.IsNull()) precedence->PrepareSolve();
      const RunningSolve running(_mutex);
      TraceActivityName("Root Activity:", root);
      SolveTree(root, displayedTypeOnly, &displayedType, warnings);
    }
    VKTTrace("Exiting VKTModelTimeSolver - FULLSOLVE");
  } catch (const std::bad_alloc&) {
    TraceOutOfMemory();
    warnings = VKTOutOfMemoryWarningText();
  }
  return 0.0;
}

// Solves the displayed time type of the tree of the activity's root; a solve
// asked for while one runs hands the activity back in `pending`. The change
// kind is traced only; the second activity is not read. Memory that runs out
// ends the solve with a trace line.
void VKTModelTimeSolver::IncrementSolve(const VKTITimedActivity_var& activity, ORXListValORXBaseUnknown_var& pending,
                                        VKTTypeOfChange change, const VKTITimedActivity_var& /*secondActivity*/) {
  try {
    VKTTrace("Entering VKTModelTimeSolver - INCREMENTSOLVE ", static_cast<int>(change));
    SolveIncrementally(activity, pending, _mutex);
    VKTTrace("Exiting VKTModelTimeSolver - INCREMENTSOLVE");
  } catch (const std::bad_alloc&) {
    // The incremental solve hands no warning back: the trace tells.
    TraceOutOfMemory();
  }
}
