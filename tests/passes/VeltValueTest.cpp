// Times into Velt values and back: truncation toward zero, the rounding of
// read-back values to steps of 1e-5, and inputs that do not fit in 64 bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "network/VKTUnitTimeSolver.h"
#include "service/VKTTimeSolverService.h"

namespace {

class VeltValueTest : public ::testing::Test {
 protected:
  VeltValueTest()
      : root(new VKTUnitTimeSolver(VKTITimedActivity_var())), service(new VKTTimeSolverService(root, 0)) {}
  ~VeltValueTest() override {
    service->Release();
    root->Release();
  }

  VKTUnitTimeSolver* root;
  VKTTimeSolverService* service;
};

}  // namespace

TEST_F(VeltValueTest, TimesScaleAndTruncateTowardZero) {
  struct Case {
    double time;
    std::int64_t expected;
  };
  constexpr std::int64_t saturated = VKTTimeSolverService::MaximumVeltMagnitude;
  const double infinity = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {2.5, 25000000},
      {1.5e-7, 1},
      {-1.5e-7, -1},
      {1e-7, 1},
      {5e-8, 0},
      {0.0, 0},
      {900000000.0, 9000000000000000},
      {infinity, saturated},
      {-infinity, -saturated},
      {1e300, saturated},
      {-1e300, -saturated},
      {std::nan(""), 0},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.time);
    EXPECT_EQ(service->ToVeltValue(testCase.time), testCase.expected);
  }
}

TEST_F(VeltValueTest, ValuesReadBackInStepsOfTheRounding) {
  struct Case {
    std::int64_t value;
    double expected;
  };
  const Case cases[] = {
      {199, 1e-5},
      {250, 2e-5},
      {-150, -1e-5},
      {99, 0.0},
      {25000049, 2.5},
      {std::numeric_limits<std::int64_t>::max(), 922337203685.47754},
      {std::numeric_limits<std::int64_t>::min(), -922337203685.47754},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.value);
    EXPECT_DOUBLE_EQ(service->FromVeltValue(testCase.value), testCase.expected);
  }
  EXPECT_EQ(service->FromVeltValue(199), 1e-5);
}
