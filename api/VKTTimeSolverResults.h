// The computed start and end of one activity, as a results solve puts it into
// the caller's table. The caller owns the records (release each one).
#pragma once

#include "ORXBaseUnknown.h"

class VKTTimeSolverResults : public ORXBaseUnknown {
  ORX_DECLARE_META_CLASS(VKTTimeSolverResults)

 public:
  VKTTimeSolverResults() = default;

  // Null: the class is not created through its meta-class.
  static ORXBaseUnknown* CreateItself();

  double GetStartTime() const { return _startTime; }
  double GetEndTime() const { return _endTime; }
  void SetStartTime(double start) { _startTime = start; }
  void SetEndTime(double end) { _endTime = end; }

 protected:
  ~VKTTimeSolverResults() override = default;

 private:
  double _startTime = 0.0;
  double _endTime = 0.0;
};
