// The module's load and unload: the dictionary entries of its extensions,
// the trace "VKTSOLVERTr" and the warning texts of the catalog
// "VKTTimeSolverService". Loading runs by itself once, from the static
// initializer below or from the first entry point that needs the module,
// whichever comes first, so that neither static nor shared linking loses it.
#include "VKTTimeSolverModule.h"

#include <memory>

#include "ORXDictionary.h"
#include "ORXMsgCatalog.h"
#include "VKTDefaultCatalogTexts.h"
#include "VKTITimedActivity.h"
#include "VKTITimedActivitySimuAgent.h"
#include "VKTITimedActivitySimuRootAgent.h"
#include "auxiliary/VKTETimedActivityFakeNode.h"
#include "auxiliary/VKTETimedActivitySimuAgent.h"
#include "auxiliary/VKTETimedActivitySimuRootAgent.h"

namespace {

constexpr const char* WarningCatalog = "VKTTimeSolverService";

// Everything the module creates at load. The texts are emptied, not freed, at
// unload, so that a reference handed out earlier never dangles.
struct ModuleState {
  bool loaded = false;
  // True once the module was loaded by itself or by an explicit load or
  // unload: from then on only explicit calls change it.
  bool startedUp = false;
  std::unique_ptr<ORXTrace> trace;
  ORXUnicodeString infiniteLoopWarning;
  ORXUnicodeString unsolvableDelayModeWarning;
  ORXUnicodeString valueOutOfRangeWarning;
  ORXUnicodeString timesOutOfRangeWarning;
  ORXUnicodeString solversLeftOutWarning;
  ORXUnicodeString outOfMemoryWarning;
};

// The module's state, created on first use and never destroyed, so that a
// trace from another static object's destructor still finds it.
ModuleState& State() {
  static ModuleState* state = new ModuleState();
  return *state;
}

// The text of `key` in the warning catalog; the library's own text of the
// key when no catalog file on the search path has it.
ORXUnicodeString ReadWarningText(const char* key) {
  return ORXMsgCatalog::BuildMessage(WarningCatalog, key, {},
                                     ORXUnicodeString(VKTDefaultCatalogText(WarningCatalog, key)));
}

// Registers the three extensions: the fake node's activity interface and the
// early simulation agent's two agent interfaces.
void FillDictionary() {
  const ORXFillDictionary fakeNodeActivity(VKTETimedActivityFakeNode::MetaObject(), VKTITimedActivity::MetaObject(),
                                           &CreateBOAVKTITimedActivityVKTETimedActivityFakeNode, nullptr, 1);
  const ORXFillDictionary simulationAgent(VKTETimedActivitySimuAgent::MetaObject(),
                                          VKTITimedActivitySimuAgent::MetaObject(),
                                          &CreateBOAVKTITimedActivitySimuAgentVKTETimedActivitySimuAgent, nullptr, 1);
  const ORXFillDictionary simulationRootAgent(
      VKTETimedActivitySimuRootAgent::MetaObject(), VKTITimedActivitySimuRootAgent::MetaObject(),
      &CreateBOAVKTITimedActivitySimuRootAgentVKTETimedActivitySimuRootAgent, nullptr, 1);
}

// Runs the six creations of the load in their order.
void Load(ModuleState& state) {
  FillDictionary();
  state.trace = std::make_unique<ORXTrace>("VKTSOLVERTr", "Traces for module VKTSOLVER", 0, "STDERR", 1024);
  state.infiniteLoopWarning = ReadWarningText("InfiniteLoopWarningMsg");
  state.unsolvableDelayModeWarning = ReadWarningText("UnsolvableDelayModeWarningMsg");
  state.valueOutOfRangeWarning = ReadWarningText("ValueOutOfRangeWarningMsg");
  state.timesOutOfRangeWarning = ReadWarningText("TimesOutOfRangeWarningMsg");
  state.solversLeftOutWarning = ReadWarningText("SolversLeftOutWarningMsg");
  state.outOfMemoryWarning = ReadWarningText("OutOfMemoryWarningMsg");
  state.loaded = true;
}

// Loads the module when the program starts and unloads it when it ends.
struct ModuleLifetime {
  ModuleLifetime() { VKTTimeSolverModuleEnsureLoaded(); }
  ~ModuleLifetime() { VKTTimeSolverModuleUnload(); }
  ModuleLifetime(const ModuleLifetime&) = delete;
  ModuleLifetime& operator=(const ModuleLifetime&) = delete;
};

const ModuleLifetime moduleLifetime;

}  // namespace

// Runs the six creations of the module's load, unless it is loaded already.
void VKTTimeSolverModuleLoad() {
  ModuleState& state = State();
  state.startedUp = true;
  if (state.loaded) return;
  Load(state);
}

// Destroys the warning texts and the trace, in that order; the dictionary
// entries stay.
void VKTTimeSolverModuleUnload() {
  ModuleState& state = State();
  state.startedUp = true;
  if (!state.loaded) return;
  state.outOfMemoryWarning = ORXUnicodeString();
  state.solversLeftOutWarning = ORXUnicodeString();
  state.timesOutOfRangeWarning = ORXUnicodeString();
  state.valueOutOfRangeWarning = ORXUnicodeString();
  state.unsolvableDelayModeWarning = ORXUnicodeString();
  state.infiniteLoopWarning = ORXUnicodeString();
  state.trace.reset();
  state.loaded = false;
}

// Loads the module the first time it is asked for; after that, and after an
// explicit load or unload, it leaves the module as it is.
void VKTTimeSolverModuleEnsureLoaded() {
  ModuleState& state = State();
  if (state.startedUp) return;
  state.startedUp = true;
  Load(state);
}

// True between a load and the next unload.
bool VKTTimeSolverModuleIsLoaded() { return State().loaded; }

// The module trace, null while the module is unloaded.
ORXTrace* VKTSolverTrace() {
  VKTTimeSolverModuleEnsureLoaded();
  return State().trace.get();
}

namespace {
thread_local int traceSilences = 0;
}  // namespace

VKTTraceSilence::VKTTraceSilence() { ++traceSilences; }
VKTTraceSilence::~VKTTraceSilence() { --traceSilences; }

// Writes `text` as one line of the module trace, when there is one.
void VKTTrace(const char* text) {
  if (traceSilences > 0) return;
  if (ORXTrace* trace = VKTSolverTrace()) trace->TraPutLN(text);
}

// Writes `text` directly followed by `value` as one line of the module trace.
void VKTTrace(const char* text, int value) {
  if (traceSilences > 0) return;
  if (ORXTrace* trace = VKTSolverTrace()) trace->TraPutLN(text, value);
}

// The endless-loop warning text of the catalog.
const ORXUnicodeString& VKTInfiniteLoopWarningText() {
  VKTTimeSolverModuleEnsureLoaded();
  return State().infiniteLoopWarning;
}

// The unsolvable-delay-mode warning text of the catalog.
const ORXUnicodeString& VKTUnsolvableDelayModeWarningText() {
  VKTTimeSolverModuleEnsureLoaded();
  return State().unsolvableDelayModeWarning;
}

// The text of a value too large for the network.
const ORXUnicodeString& VKTValueOutOfRangeWarningText() {
  VKTTimeSolverModuleEnsureLoaded();
  return State().valueOutOfRangeWarning;
}

// The text of computed times that leave the range of the network.
const ORXUnicodeString& VKTTimesOutOfRangeWarningText() {
  VKTTimeSolverModuleEnsureLoaded();
  return State().timesOutOfRangeWarning;
}

// The text of unit solvers left out by the limit of their number.
const ORXUnicodeString& VKTSolversLeftOutWarningText() {
  VKTTimeSolverModuleEnsureLoaded();
  return State().solversLeftOutWarning;
}

// The text of a solve that ran out of memory.
const ORXUnicodeString& VKTOutOfMemoryWarningText() {
  VKTTimeSolverModuleEnsureLoaded();
  return State().outOfMemoryWarning;
}

// Answers 1: the module is present.
int BRONWIK_Quor2_INTERNAL_VKTTimeSolver() { return 1; }
