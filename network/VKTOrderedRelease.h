// Releases the references that a node gives up when it is destroyed, in the
// order a recursive destruction would release them, but from one loop: a
// release that destroys another node while the loop runs hands that node's
// references to the same loop, so destroying a tree of any depth uses a
// constant amount of stack.
#pragma once

#include "ORXBaseUnknown.h"
#include "ORXRawCollPV.h"

// Releases the unit solvers of `children` from the last position to the
// first, then `last` (each holding one reference that the caller gives up;
// null entries are skipped), and empties `children`, giving back its storage,
// before the first release runs. Called while another call is releasing on
// this thread, it schedules them to run next, before whatever that call still
// has to release, and returns at once. Without memory to schedule them, it
// runs them at once, in the same order, on the stack.
void VKTReleaseInOrder(ORXRawCollPV& children, ORXBaseUnknown* last);
