#include "SolveFailure.h"

#include "VKTTimeSolverModule.h"

namespace {

// Above every time type.
constexpr int noTimeType = 15;

}  // namespace

bool SolveFailed(const std::string& warning) {
  if (warning.empty()) return false;
  const std::string leftOut = VKTSolversLeftOutWarningText().Text();
  return leftOut.empty() || warning.rfind(leftOut, 0) != 0;
}

int FirstUncomputedTimeType(const std::string& warning, const std::vector<int>& timeTypes,
                            VKTScheduleFloat* network) {
  if (!SolveFailed(warning) || timeTypes.empty()) return noTimeType;
  if (timeTypes.size() == 1 || network == nullptr) return timeTypes.front();
  for (int timeType : timeTypes) {
    if (FAILED(network->Compute(timeType))) return timeType;
  }
  return timeTypes.front();
}
