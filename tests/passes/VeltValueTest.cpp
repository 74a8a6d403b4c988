// Times into Velt values and back: truncation toward zero, the rounding of
// read-back values to steps of 1e-5, over the whole 64-bit range, and the
// refusal of times that do not fit in it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "network/VKTUnitTimeSolver.h"
#include "service/VKTTimeSolverService.h"

namespace {

// Each test gets its own solver tree root and service; the tests then use only the service's two
// conversions, so the solver needs no activity behind it.
class VeltValueTest : public ::testing::Test {
 protected:
  // The service's initializer reads root, so root must stay declared before service: members are
  // initialized in declaration order.
  VeltValueTest() : root(new VKTUnitTimeSolver(VKTITimedActivity_var())), service(new VKTTimeSolverService(root, 0)) {}
  ~VeltValueTest() override {
    // The service was built on root, so it is released first.
    service->Release();
    root->Release();
  }

  VKTUnitTimeSolver* root;
  VKTTimeSolverService* service;
};

}  // namespace

// One time unit is 1e7 Velt units: 2.5 gives 25000000. 1.5e-7 scales to 1.5 and is cut to 1,
// -1.5e-7 to -1, and 5e-8, half a unit, to 0.
TEST_F(VeltValueTest, TimesScaleAndTruncateTowardZero) {
  struct Case {
    double time;
    std::int64_t expected;
  };
  const Case cases[] = {
      {2.5, 25000000},
      {1.5e-7, 1},
      {-1.5e-7, -1},
      {1e-7, 1},
      {5e-8, 0},
      {0.0, 0},
      {1e9, 10000000000000000},
      {2e9, 20000000000000000},
      {1e11, 1000000000000000000},
      {-1e11, -1000000000000000000},
      {9.2e11, 9200000000000000000},
      {-9.2e11, -9200000000000000000},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.time);
    // No case expects -7, so a call that returned true without writing the value would fail.
    std::int64_t value = -7;
    ASSERT_TRUE(service->ToVeltValue(testCase.time, value));
    EXPECT_EQ(value, testCase.expected);
  }
}

// 9.3e11 time units are 9.3e18 Velt units, beyond 2^63 - 1 (about 9.22e18).
TEST_F(VeltValueTest, TimesBeyondTheSixtyFourBitRangeAreRefused) {
  const double infinity = std::numeric_limits<double>::infinity();
  for (const double time : {9.3e11, -9.3e11, 1e300, -1e300, infinity, -infinity, std::nan("")}) {
    SCOPED_TRACE(time);
    std::int64_t value = -7;
    EXPECT_FALSE(service->ToVeltValue(time, value));
    // A refused time must leave the caller's value as it was.
    EXPECT_EQ(value, -7);
  }
}

// One step of 1e-5 is 100 Velt units, and the rest is dropped toward zero: 199 reads back as 1e-5,
// -150 as -1e-5 and 99 as 0.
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
      {10000000000000000, 1e9},
      {1000000000000000099, 1e11},
      {-1000000000000000099, -1e11},
      {std::numeric_limits<std::int64_t>::max(), 922337203685.47754},
      {std::numeric_limits<std::int64_t>::min(), -922337203685.47754},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.value);
    EXPECT_DOUBLE_EQ(service->FromVeltValue(testCase.value), testCase.expected);
  }
  // EXPECT_DOUBLE_EQ lets a few units in the last place pass; these values must match exactly.
  EXPECT_EQ(service->FromVeltValue(199), 1e-5);
  EXPECT_EQ(service->FromVeltValue(10000000000000000), 1e9);
  EXPECT_EQ(service->FromVeltValue(1000000000000000099), 1e11);
}
