// Which time types a solve runs: all fourteen, or the one that the displayed
// type selects, from the caller or from the preference "TimeDisplayed".
#include <gtest/gtest.h>

#include <optional>

#include "service/SolveCoreTestSupport.h"

namespace solve_core_tests {
namespace {

enum class Preference { NoRepository, NoKey, Value };

struct RangeCase {
  unsigned char displayedTypeOnly;
  int displayedType;  // -1: SetDisplayedType is not called
  Preference preference;
  int preferenceValue;
  int solvedType;  // 0: none selected; -1: time types 1 to 14
};

TEST(SetupPassRange, SelectsTheTimeTypesOfEverySetting) {
  using enum Preference;
  const RangeCase cases[] = {
      {0, -1, NoRepository, 0, -1}, {2, 5, Value, 5, -1},        {1, 1, NoRepository, 0, 11},
      {1, 2, NoRepository, 0, 11},  {1, 3, NoRepository, 0, 11}, {1, 4, NoRepository, 0, 11},
      {1, 5, Value, 7, 12},         {1, 6, NoRepository, 0, 11}, {1, 7, NoRepository, 0, 14},
      {1, -1, NoRepository, 0, 11}, {1, -1, NoKey, 0, 11},       {1, 0, Value, 5, 12},
      {1, 8, Value, 7, 14},         {1, -1, Value, 9, 0},        {1, 0, Value, 0, 0},
  };
  for (const RangeCase& testCase : cases) {
    SCOPED_TRACE(testing::Message() << "flag " << int{testCase.displayedTypeOnly} << ", displayed type "
                                    << testCase.displayedType << ", preference " << testCase.preferenceValue);
    const ScopedTimeDisplayed preference(
        testCase.preference == Value ? std::optional<int>(testCase.preferenceValue) : std::nullopt,
        testCase.preference != NoRepository);
    ServiceWorld world(ActivityTreeBuilder("Project").Build(), testCase.displayedTypeOnly);
    if (testCase.displayedType != -1) world.Service().SetDisplayedType(testCase.displayedType);

    world.Service().SetupPassRange();

    const VKTTimeSolverService& service = world.Service();
    if (testCase.solvedType == 0) {
      EXPECT_FALSE(service.HasPassRange());
      EXPECT_GT(service.GetFirstType(), service.GetLastType());
      continue;
    }
    EXPECT_TRUE(service.HasPassRange());
    const bool allTypes = testCase.solvedType == -1;
    EXPECT_EQ(service.GetFirstType(), allTypes ? 1 : testCase.solvedType);
    EXPECT_EQ(service.GetLastType(), allTypes ? 14 : testCase.solvedType);
    EXPECT_EQ(service.GetTypeStep(), allTypes ? 1 : 7);
  }
}

// The preference is read at every solve, and a value that selects nothing
// leaves no earlier range in place.
TEST(SetupPassRange, ReadsThePreferenceAnewEachTime) {
  ScopedTimeDisplayed preference(5);
  ServiceWorld world(ActivityTreeBuilder("Project").Build(), 1);

  world.Service().SetupPassRange();
  EXPECT_EQ(world.Service().GetFirstType(), 12);
  preference.Set(7);
  world.Service().SetupPassRange();
  EXPECT_EQ(world.Service().GetFirstType(), 14);
  preference.Set(0);
  world.Service().SetupPassRange();
  EXPECT_FALSE(world.Service().HasPassRange());
  EXPECT_GT(world.Service().GetFirstType(), world.Service().GetLastType());
}

// A solve whose displayed type selects no time type does nothing at all,
// not even when an earlier solve of the same service had a range.
TEST(SetupPassRange, ASolveWithoutTimeTypeSolvesNothing) {
  ScopedTimeDisplayed preference(5);
  ServiceWorld world(ActivityTreeBuilder("Project").Child("A", 2.0).Build(), 1);
  world.BuildAndLink();
  ORXUnicodeString warning("earlier");
  world.Service().FullSolve(warning);
  ASSERT_EQ(WrittenGroups(world.Tree()), (std::set<GroupAndFlag>{{4, 0}}));
  for (const ReferenceActivity_var& activity : world.Tree().Activities()) activity->ClearWriteLog();

  preference.Set(9);
  warning = ORXUnicodeString("earlier");
  world.Service().FullSolve(warning);
  ORXHashObject results;
  world.Service().FullSolve(12, results, warning);

  EXPECT_EQ(warning.Text(), "earlier");
  EXPECT_TRUE(WrittenGroups(world.Tree()).empty());
  EXPECT_TRUE(WrittenGroups(world.Tree(), true).empty());
  EXPECT_EQ(results.Size(), 0);
}

}  // namespace
}  // namespace solve_core_tests
