#include "ORXTolerance.h"

#include "ORXTrace.h"

namespace {

// Kept writable here so that its errors can be reported and cleared; callers
// only ever see it as const.
ORXTolerance& DefaultTolerance() {
  static ORXTolerance tolerance(1e-8);
  return tolerance;
}

ORXTrace& ToleranceTrace() {
  static ORXTrace trace("ORXTolerance", "Numerical tolerance errors", 0, "STDERR", 1024);
  return trace;
}

}  // namespace

void ORXToleranceError(ORXTolerance& tolerance) {
  ToleranceTrace().TraPutLN("Tolerance errors since the last report: ", tolerance.ErrorCount());
  tolerance.ClearErrors();
}

const ORXTolerance& ORXGetDefaultTolerance() {
  ORXTolerance& tolerance = DefaultTolerance();
  if (tolerance.ErrorCount() > 0) ORXToleranceError(tolerance);
  return tolerance;
}
