// The module "VKTTimeSolver": what it sets up when it is loaded (dictionary
// entries of its extensions, the trace "VKTSOLVERTr", the warning texts of
// the catalog "VKTTimeSolverService") and what it exports.
//
// Loading happens by itself before the first solve, whether the library is
// linked statically or as a shared object; hosts and tests may also load and
// unload explicitly.
#pragma once

#include "ORXBaseUnknown.h"
#include "ORXMetaClass.h"
#include "ORXTrace.h"
#include "ORXUnicodeString.h"

// Defines the meta-class family of a class of this module.
#define VKT_DEFINE_META_CLASS(Class, Kind, BaseMetaObject, SecondName) \
  ORX_DEFINE_META_CLASS(Class, Kind, BaseMetaObject, SecondName, "VKTTimeSolver")

// Runs the six creations of the module's load, unless it is loaded already.
void VKTTimeSolverModuleLoad();
// Destroys the warning texts and the trace, in that order.
void VKTTimeSolverModuleUnload();
// Loads the module the first time any entry point asks for it; after that,
// and once a host has loaded or unloaded it explicitly, it changes nothing.
void VKTTimeSolverModuleEnsureLoaded();
bool VKTTimeSolverModuleIsLoaded();

// The module trace; null while the module is unloaded.
ORXTrace* VKTSolverTrace();
// Writes one line to the module trace, when there is one.
void VKTTrace(const char* text);
void VKTTrace(const char* text, int value);
// While one lives, VKTTrace writes nothing: for a solve made only to check
// another one, whose lines were written already.
class VKTTraceSilence {
 public:
  VKTTraceSilence();
  ~VKTTraceSilence();
  VKTTraceSilence(const VKTTraceSilence&) = delete;
  VKTTraceSilence& operator=(const VKTTraceSilence&) = delete;
};

// The warning texts read at load, from a catalog file on the search path or
// else from the library's own texts; empty while unloaded.
const ORXUnicodeString& VKTInfiniteLoopWarningText();
const ORXUnicodeString& VKTUnsolvableDelayModeWarningText();
// The text of a value too large for the network, read at load like the two others.
const ORXUnicodeString& VKTValueOutOfRangeWarningText();
// The text of computed times that leave the range of the network.
const ORXUnicodeString& VKTTimesOutOfRangeWarningText();
// The text of unit solvers left out of a solve by the limit of their number.
const ORXUnicodeString& VKTSolversLeftOutWarningText();
// The text of a solve that ran out of memory.
const ORXUnicodeString& VKTOutOfMemoryWarningText();

extern "C" {
// Answers 1: the module is present.
int BRONWIK_Quor2_INTERNAL_VKTTimeSolver();
}

// Extension factories registered in the dictionary at load.
ORXBaseUnknown* CreateBOAVKTITimedActivityVKTETimedActivityFakeNode(ORXBaseUnknown* component, const IID& iid);
ORXBaseUnknown* CreateBOAVKTITimedActivitySimuAgentVKTETimedActivitySimuAgent(ORXBaseUnknown* component,
                                                                              const IID& iid);
ORXBaseUnknown* CreateBOAVKTITimedActivitySimuRootAgentVKTETimedActivitySimuRootAgent(ORXBaseUnknown* component,
                                                                                      const IID& iid);
