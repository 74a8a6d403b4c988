// The result dump: the model times of every unit solver, per time type of the
// last pass range, appended to a text file for diagnosis.
#include <string>

#include "ORXEnvironment.h"
#include "ORXFile.h"
#include "network/VKTUnitTimeSolver.h"
#include "service/VKTTimeSolverService.h"

namespace {

constexpr const char* DumpFileName = "DumpResultSolver.txt";

// The dump file in the directory that "ORXTemp" names, or in the current
// directory when it names none.
std::string DumpFilePath() {
  const char* directory = ORXGetEnv("ORXTemp");
  if (directory == nullptr || *directory == '\0') return DumpFileName;
  return std::string(directory) + "/" + DumpFileName;
}

// A time as "%g" formats it.
ORXUnicodeString FormatTime(double time) {
  ORXUnicodeString text;
  text.BuildFromNum(time, "%g");
  return text;
}

// One line of the dump: "name [start, end]" for the model times of `timeType`.
ORXUnicodeString DumpLine(VKTUnitTimeSolver& solver, int timeType) {
  const VKTITimedActivity_var& activity = solver.GetActivity();
  ORXUnicodeString line = activity.IsNull() ? ORXUnicodeString() : activity->GetName();
  line += ORXUnicodeString(" [");
  line += FormatTime(solver.GetStartTime(timeType));
  line += ORXUnicodeString(", ");
  line += FormatTime(solver.GetEndTime(timeType));
  line += ORXUnicodeString("]\n");
  return line;
}

}  // namespace

// Appends one block to the dump file: for each time type of the pass range a
// line per unit solver (root first, then breadth first) and an empty line,
// then one more empty line. Without a root or a pass range there is nothing
// to dump; a file that cannot be opened is skipped.
void VKTTimeSolverService::DumpResults() {
  if (_rootSolver == nullptr || !_passRangeSet) return;
  ORXRawCollPV solvers;
  CollectSolvers(_rootSolver, solvers);
  solvers.InsertAt(1, _rootSolver);

  ORXUnicodeString text;
  for (int timeType = _firstType; timeType <= _lastType; timeType += _typeStep) {
    for (void* entry : solvers) {
      if (entry != nullptr) text += DumpLine(*static_cast<VKTUnitTimeSolver*>(entry), timeType);
    }
    text += ORXUnicodeString("\n");
  }
  text += ORXUnicodeString("\n");

  ORXFile* file = nullptr;
  if (FAILED(ORXFOpen(DumpFilePath().c_str(), "a", file)) || file == nullptr) return;
  if (text.GetLengthInByte() != 0) {
    ORXFWrite(file, text.ConvertToChar(), static_cast<std::size_t>(text.GetLengthInByte()));
  }
  ORXFClose(file);
}
