// The platform's numerical tolerance.
#pragma once

class ORXTolerance {
 public:
  explicit ORXTolerance(double epsilon) : _epsilon(epsilon) {}

  double Epsilon() const { return _epsilon; }
  int ErrorCount() const { return _errorCount; }
  void RaiseError() { ++_errorCount; }
  void ClearErrors() { _errorCount = 0; }

 private:
  double _epsilon;
  int _errorCount = 0;
};

// Reports the errors recorded on a tolerance object (to the trace
// "ORXTolerance") and clears its counter.
void ORXToleranceError(ORXTolerance& tolerance);

// The default tolerance (epsilon 1e-8, below the 1e-5 resolution of solved
// times). Reports its errors first when its error counter is positive.
const ORXTolerance& ORXGetDefaultTolerance();
