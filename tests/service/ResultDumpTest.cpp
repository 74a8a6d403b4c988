// The result dump that a solve appends to "DumpResultSolver.txt" when
// "TARVEK_Dump_Result_Solver" is defined.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/ScopedEnvironmentVariable.h"
#include "platform/TemporaryDirectory.h"
#include "service/SolveCoreTestSupport.h"
#include "support/SolveResults.h"

namespace solve_core_tests {
namespace {

// The whole content of `path`, or "<absent>" when there is no such file.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream input(path, std::ios::binary);
  if (!input) return "<absent>";
  std::ostringstream content;
  content << input.rdbuf();
  return content.str();
}

// Station: Pump (12.5), then Valve (2.5) after it, and a unit solver without activity.
ActivityTree PumpTree() {
  return ActivityTreeBuilder("Station").Child("Pump", 12.5).Child("Valve", 2.5).Precedence("Pump", "Valve").Build();
}

void BuildWithSolverWithoutActivity(ServiceWorld& world) {
  world.BuildAndLink();
  world.Root()->AddChild(new VKTUnitTimeSolver(VKTITimedActivity_var()));
}

// A dump directory, with the dump asked for unless `dump` is false.
class ResultDumpTest : public testing::Test {
 protected:
  std::filesystem::path DumpFile() const { return directory.Path() / "DumpResultSolver.txt"; }

  TemporaryDirectory directory{"vkt-result-dump"};
  ScopedEnvironmentVariable temporaryDirectory{"ORXTemp", directory.Path().c_str()};
  ScopedEnvironmentVariable dump{"TARVEK_Dump_Result_Solver", ""};
};

const char* const PumpBlock =
    "Station [0, 15]\n"
    "Pump [0, 12.5]\n"
    "Valve [12.5, 15]\n"
    " [0, 0]\n"
    "\n"
    "\n";

TEST_F(ResultDumpTest, EverySolveAppendsOneBlock) {
  ServiceWorld world(PumpTree(), 1);
  BuildWithSolverWithoutActivity(world);
  ORXUnicodeString warning;
  world.Service().FullSolve(warning);
  EXPECT_EQ(ReadFile(DumpFile()), PumpBlock);
  world.Service().FullSolve(warning);
  EXPECT_EQ(ReadFile(DumpFile()), std::string(PumpBlock) + PumpBlock);
}

TEST_F(ResultDumpTest, NothingIsWrittenWhenTheDumpIsNotAskedFor) {
  const ScopedEnvironmentVariable noDump("TARVEK_Dump_Result_Solver", nullptr);
  ServiceWorld world(PumpTree(), 0);
  BuildWithSolverWithoutActivity(world);
  ORXUnicodeString warning;
  world.Service().FullSolve(warning);
  EXPECT_FALSE(std::filesystem::exists(DumpFile()));
}

// All fourteen groups, also after a failure in the first pass: the types
// never solved show the times that the unit solvers started with.
TEST_F(ResultDumpTest, AFailedSolveDumpsEveryTimeTypeOfItsRange) {
  ServiceWorld world(ActivityTreeBuilder("Station")
                         .Child("Pump", 1.0)
                         .Child("Valve", 1.0)
                         .Precedence("Pump", "Valve")
                         .Precedence("Valve", "Pump")
                         .Build(),
                     0);
  world.BuildAndLink();
  ORXUnicodeString warning;
  world.Service().FullSolve(warning);

  // The failed pass left its reset: start 0, end at the duration.
  std::string expected = "Station [0, 0]\nPump [0, 1]\nValve [0, 1]\n\n";
  for (int timeType = 2; timeType <= 14; ++timeType) {
    expected += "Station [0, 0]\nPump [0, 0]\nValve [0, 0]\n\n";
  }
  expected += "\n";
  EXPECT_EQ(ReadFile(DumpFile()), expected);
}

// The dump shows the model times, which a results solve does not compute.
TEST_F(ResultDumpTest, AResultsSolveDumpsTheModelTimes) {
  ServiceWorld world(PumpTree(), 1);
  BuildWithSolverWithoutActivity(world);
  ORXHashObject results;
  ORXUnicodeString warning;
  world.Service().FullSolve(11, results, warning);
  ReleaseResults(results);
  EXPECT_EQ(ReadFile(DumpFile()), "Station [0, 0]\nPump [0, 0]\nValve [0, 0]\n [0, 0]\n\n\n");
}

TEST_F(ResultDumpTest, WithoutORXTempTheDumpGoesToTheCurrentDirectory) {
  const ScopedEnvironmentVariable noTemporaryDirectory("ORXTemp", nullptr);
  const std::filesystem::path earlier = std::filesystem::current_path();
  std::filesystem::current_path(directory.Path());
  ServiceWorld world(PumpTree(), 1);
  BuildWithSolverWithoutActivity(world);
  ORXUnicodeString warning;
  world.Service().FullSolve(warning);
  std::filesystem::current_path(earlier);
  EXPECT_EQ(ReadFile(DumpFile()), PumpBlock);
}

TEST_F(ResultDumpTest, AFileThatCannotBeOpenedIsSkipped) {
  const std::string missing = (directory.Path() / "missing" / "deeper").string();
  const ScopedEnvironmentVariable unreachable("ORXTemp", missing.c_str());
  ServiceWorld world(PumpTree(), 1);
  BuildWithSolverWithoutActivity(world);
  ORXUnicodeString warning("earlier");
  world.Service().FullSolve(warning);
  EXPECT_EQ(warning.Text(), "");
  EXPECT_FALSE(std::filesystem::exists(directory.Path() / "missing"));
}

}  // namespace
}  // namespace solve_core_tests
