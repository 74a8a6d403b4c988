// The node's duration (override or the activity's nominal duration of the
// time type), the writers into the activity's time groups, the time tables,
// and the meta-classes of the two node classes.
#include <gtest/gtest.h>

#include <vector>

#include "NetworkTestSupport.h"
#include "VKTTimeSolverModule.h"

using network_tests::NewNode;

namespace {

// An activity whose three nominal durations tell which one was read.
ReferenceActivity_var ActivityWithDurations() {
  ReferenceActivity_var activity = ReferenceActivity::Create("Task");
  activity->SetNominalDurations(2.0, 5.0, 7.0);
  return activity;
}

}  // namespace

TEST(UnitSolverDuration, OverrideWinsForEveryTimeTypeElseTheNominalDurationOfTheTimeType) {
  struct Case {
    double durationOverride;
    int timeType;
    double expected;
  };
  const Case cases[] = {
      {-1.0, 1, 2.0},  {-1.0, 4, 2.0},  {-1.0, 6, 2.0}, {-1.0, 8, 2.0},  {-1.0, 13, 2.0},
      {-1.0, 5, 5.0},  {-1.0, 12, 5.0}, {-1.0, 7, 7.0}, {-1.0, 14, 7.0}, {-1.0, 0, 0.0},
      {-1.0, 15, 0.0}, {-1.0, -3, 0.0}, {-0.5, 3, 2.0}, {0.0, 1, 0.0},   {0.0, 5, 0.0},
      {0.0, 14, 0.0},  {5.0, 0, 5.0},   {5.0, 15, 5.0}, {5.0, 12, 5.0},  {5.0, 7, 5.0},
  };
  const ReferenceActivity_var activity = ActivityWithDurations();
  const auto node = NewNode(activity);
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testing::Message() << "override " << testCase.durationOverride << ", time type " << testCase.timeType);
    node->SetDuration(testCase.durationOverride);
    EXPECT_EQ(node->GetDuration(testCase.timeType), testCase.expected);
    // The base class answers the same through the virtual GetActivity.
    EXPECT_EQ(static_cast<VKTGenericUnitTimeSolver&>(*node).GetDuration(testCase.timeType), testCase.expected);
    // And so does the node handed its own activity.
    EXPECT_EQ(node->GetDurationOf(activity.Get(), testCase.timeType), testCase.expected);
  }
}

TEST(UnitSolverDuration, NodeWithoutActivityAnswersZeroEvenWithAnOverride) {
  const auto node = NewNode();
  node->SetDuration(5.0);
  for (int timeType : {0, 1, 5, 7, 15}) {
    EXPECT_EQ(node->GetDuration(timeType), 0.0);
    EXPECT_EQ(static_cast<VKTGenericUnitTimeSolver&>(*node).GetDuration(timeType), 0.0);
    EXPECT_EQ(node->GetDurationOf(nullptr, timeType), 0.0);
  }
}

TEST(UnitSolverWriters, EachTimeTypeReachesItsTimeGroupAndFlag) {
  struct Case {
    int timeType;
    int group;  // -1: the writers write nothing
    int flag;
  };
  const Case cases[] = {
      {1, 3, 1},  {2, 3, 1},  {3, 3, 1},  {4, 3, 1},  {5, 4, 1},  {6, 3, 1},  {7, 5, 1},   {8, 3, 0},   {9, 3, 0},
      {10, 3, 0}, {11, 3, 0}, {12, 4, 0}, {13, 3, 0}, {14, 5, 0}, {0, -1, 0}, {15, -1, 0}, {-1, -1, 0},
  };
  // The node's own writers, then the base class's through the virtual GetActivity.
  for (const bool throughTheBase : {false, true}) {
    for (const Case& testCase : cases) {
      SCOPED_TRACE(testing::Message() << "time type " << testCase.timeType << (throughTheBase ? ", base" : ""));
      const ReferenceActivity_var activity = ReferenceActivity::Create("Task");
      const auto node = NewNode(activity);

      if (throughTheBase) {
        VKTGenericUnitTimeSolver& base = *node;
        base.SetActivityStartTime(testCase.timeType, 1.5);
        base.SetActivityDuration(testCase.timeType, 2.5);
        base.SetActivityCustomizedDuration(testCase.timeType, 3.5);
      } else {
        node->SetActivityStartTime(testCase.timeType, 1.5);
        node->SetActivityDuration(testCase.timeType, 2.5);
        node->SetActivityCustomizedDuration(testCase.timeType, 3.5);
      }

      std::vector<ActivityWriteRecord> expected;
      if (testCase.group >= 0) {
        expected = {
            {ActivityWriteOperation::SetStartTime, testCase.group, testCase.flag, 1.5},
            {ActivityWriteOperation::SetDuration, testCase.group, testCase.flag, 2.5},
            {ActivityWriteOperation::SetCustomizedDuration, testCase.group, testCase.flag, 3.5},
        };
      }
      EXPECT_EQ(activity->WriteLog(), expected);
    }
  }
}

TEST(UnitSolverWriters, NodeWithoutActivityWritesNothing) {
  const auto node = NewNode();
  node->SetActivityStartTime(1, 1.0);
  node->SetActivityDuration(1, 1.0);
  node->SetActivityCustomizedDuration(1, 1.0);
  VKTGenericUnitTimeSolver& base = *node;
  base.SetActivityStartTime(1, 1.0);
  base.SetActivityDuration(1, 1.0);
  base.SetActivityCustomizedDuration(1, 1.0);
  EXPECT_TRUE(node->GetActivity().IsNull());
}

TEST(UnitSolverTimeTables, StartAtZeroAndIgnoreIndexesOutsideTheTables) {
  using Getter = double (VKTUnitTimeSolver::*)(int);
  using Setter = void (VKTUnitTimeSolver::*)(int, const double&);
  struct Table {
    const char* name;
    Getter get;
    Setter set;
  };
  const Table tables[] = {
      {"end", &VKTUnitTimeSolver::GetEndTime, &VKTUnitTimeSolver::SetEndTime},
      {"start", &VKTUnitTimeSolver::GetStartTime, &VKTUnitTimeSolver::SetStartTime},
      {"customized end", &VKTUnitTimeSolver::GetCustomizedEndTime, &VKTUnitTimeSolver::SetCustomizedEndTime},
      {"customized start", &VKTUnitTimeSolver::GetCustomizedStartTime, &VKTUnitTimeSolver::SetCustomizedStartTime},
  };
  for (const Table& table : tables) {
    SCOPED_TRACE(table.name);
    const auto node = NewNode();
    VKTUnitTimeSolver& solver = *node;
    for (int timeType = 0; timeType < VKTUnitTimeSolver::TimeTableSize; ++timeType) {
      EXPECT_EQ((solver.*table.get)(timeType), 0.0);
    }

    (solver.*table.set)(14, 4.0);
    (solver.*table.set)(15, 9.0);
    (solver.*table.set)(-1, 9.0);

    EXPECT_EQ((solver.*table.get)(14), 4.0);
    EXPECT_EQ((solver.*table.get)(0), 0.0);
    EXPECT_EQ((solver.*table.get)(15), 0.0);
    EXPECT_EQ((solver.*table.get)(-1), 0.0);

    // Outside the table on an empty node, before any time type was written.
    const auto empty = NewNode();
    (empty.get()->*table.set)(-1, 9.0);
    EXPECT_EQ((empty.get()->*table.get)(-1), 0.0);
    EXPECT_EQ((empty.get()->*table.get)(0), 0.0);
  }
}

// All four tables of one node filled for every time type, in an order that
// mixes tables and types; each entry keeps its own value, and writing one
// time of a type leaves the other time of that type at 0.0 until written.
TEST(UnitSolverTimeTables, KeepEveryTypeOfEveryTableApart) {
  using Getter = double (VKTUnitTimeSolver::*)(int);
  using Setter = void (VKTUnitTimeSolver::*)(int, const double&);
  struct Table {
    Getter get;
    Setter set;
    int partner;  // the table of the other time of the same solve
  };
  const std::vector<Table> tables = {
      {&VKTUnitTimeSolver::GetStartTime, &VKTUnitTimeSolver::SetStartTime, 1},
      {&VKTUnitTimeSolver::GetEndTime, &VKTUnitTimeSolver::SetEndTime, 0},
      {&VKTUnitTimeSolver::GetCustomizedStartTime, &VKTUnitTimeSolver::SetCustomizedStartTime, 3},
      {&VKTUnitTimeSolver::GetCustomizedEndTime, &VKTUnitTimeSolver::SetCustomizedEndTime, 2},
  };
  const auto valueOf = [](std::size_t table, int timeType) {
    return 100.0 * static_cast<double>(table + 1) + timeType;
  };
  const auto node = NewNode();
  VKTUnitTimeSolver& solver = *node;
  // Types from the last down, the results tables first, the ends before the starts.
  for (int timeType = VKTUnitTimeSolver::TimeTableSize - 1; timeType >= 0; --timeType) {
    for (std::size_t table = tables.size(); table-- > 0;) {
      (solver.*tables[table].set)(timeType, valueOf(table, timeType));
      const auto partner = static_cast<std::size_t>(tables[table].partner);
      const double partnerValue = partner > table ? valueOf(partner, timeType) : 0.0;
      ASSERT_EQ((solver.*tables[partner].get)(timeType), partnerValue) << "table " << partner << ", type " << timeType;
    }
  }
  for (std::size_t table = 0; table < tables.size(); ++table) {
    for (int timeType = 0; timeType < VKTUnitTimeSolver::TimeTableSize; ++timeType) {
      EXPECT_EQ((solver.*tables[table].get)(timeType), valueOf(table, timeType))
          << "table " << table << ", type " << timeType;
    }
  }
}

// Records of the rarer kinds and time types beyond a table's first are kept
// side by side: writing either keeps the other.
TEST(UnitSolverTimeTables, LaterTimeTypesAndRecordsOfTheRarerKindsKeepEachOther) {
  const auto node = NewNode();
  const auto other = NewNode();
  node->SetEndTime(11, 1.0);
  node->AddStartStartLink(other.get(), 3.0, 2);
  node->SetEndTime(4, 2.0);
  node->AddEndEndLink(other.get(), 5.0, 1);
  node->SetCustomizedStartTime(11, 6.0);
  node->SetCustomizedStartTime(12, 7.0);

  EXPECT_EQ(node->GetEndTime(11), 1.0);
  EXPECT_EQ(node->GetEndTime(4), 2.0);
  EXPECT_EQ(node->GetCustomizedStartTime(12), 7.0);
  EXPECT_EQ(node->GetStartStartDelay(other.get()), 3.0);
  EXPECT_EQ(node->GetStartStartMode(other.get()), 2);
  EXPECT_EQ(node->GetEndEndDelay(other.get()), 5.0);
  EXPECT_EQ(node->GetEndEndMode(other.get()), 1);
}

TEST(UnitSolverMetaClass, UnitSolverIsAKindOfTheGenericUnitSolver) {
  const auto node = NewNode();
  EXPECT_STREQ(node->IsA(), "VKTUnitTimeSolver");
  EXPECT_EQ(node->IsAKindOf("VKTGenericUnitTimeSolver"), 1);
  EXPECT_EQ(node->IsAKindOf("ORXBaseUnknown"), 1);
  EXPECT_EQ(node->IsAKindOf("VKTTimeSolverService"), 0);

  ORXMetaClass* meta = node->GetMetaObject();
  ASSERT_EQ(meta, VKTUnitTimeSolver::MetaObject());
  EXPECT_EQ(meta->BaseMetaClass(), VKTGenericUnitTimeSolver::MetaObject());
  EXPECT_EQ(VKTGenericUnitTimeSolver::MetaObject()->BaseMetaClass(), ORXBaseUnknown::MetaObject());
  for (ORXMetaClass* family : {meta, VKTGenericUnitTimeSolver::MetaObject()}) {
    EXPECT_EQ(family->TypeOfClass(), ORXComponentClass);
    EXPECT_STREQ(family->SecondName(), "ORXNull");
    EXPECT_STREQ(family->FrameworkName(), "VKTTimeSolver");
  }
}
