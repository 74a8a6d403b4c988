// What a reference activity records of the library's calls: the write log
// of the time setters, the write hook, and PrepareSolve with its hook.
#include <gtest/gtest.h>

#include <vector>

#include "ReferenceActivity.h"

namespace {

using Operation = ActivityWriteOperation;

TEST(ReferenceActivityRecording, TheWriteLogKeepsEveryTimeWriteInOrder) {
  ReferenceActivity_var activity = ReferenceActivity::Create("A");
  activity->SetStartTime(3, 1.0, 0);
  activity->SetDuration(3, 2.0, 0);
  activity->SetCustomizedStartTime(4, 3.0, 1);
  activity->SetCustomizedDuration(5, 4.0, 1);
  activity->SetStartTime(9, 5.0, 2);  // outside the groups: logged, not stored
  activity->SetTimeLowerBound(6.0);   // not a time write
  activity->SetTimeFactor(2.0);

  // Records hold group, flag, value, while the setters take group, value, flag:
  // SetCustomizedDuration(5, 4.0, 1) is expected as {5, 1, 4.0}.
  const std::vector<ActivityWriteRecord> expected = {
      {Operation::SetStartTime, 3, 0, 1.0},           {Operation::SetDuration, 3, 0, 2.0},
      {Operation::SetCustomizedStartTime, 4, 1, 3.0}, {Operation::SetCustomizedDuration, 5, 1, 4.0},
      {Operation::SetStartTime, 9, 2, 5.0},
  };
  EXPECT_EQ(activity->WriteLog(), expected);
  EXPECT_STREQ(ActivityWriteOperationName(activity->WriteLog()[2].operation), "SetCustomizedStartTime");

  activity->ClearWriteLog();
  EXPECT_TRUE(activity->WriteLog().empty());
  // Clearing the log drops the records but not the stored times.
  EXPECT_EQ(activity->GetStartTime(3, 0), 1.0);
}

// Log and hook are independent: switching the log off must stop neither the storing nor the hook
// calls.
TEST(ReferenceActivityRecording, AnActivityThatKeepsNoLogStillStoresAndCallsItsHook) {
  ReferenceActivity_var activity = ReferenceActivity::Create("A");
  activity->SetKeepsWriteLog(false);
  int hookCalls = 0;
  activity->SetWriteHook([&hookCalls](const ActivityWriteRecord&) { ++hookCalls; });
  activity->SetStartTime(3, 1.0, 0);
  activity->SetDuration(3, 2.0, 0);
  EXPECT_TRUE(activity->WriteLog().empty());
  EXPECT_EQ(hookCalls, 2);
  EXPECT_EQ(activity->GetEndTime(3, 0), 3.0);
}

// Writes that neither a log nor a hook observes still keep each slot's
// values apart, and a hook or a log switched on later sees the next write
// into the slot written first.
TEST(ReferenceActivityRecording, UnobservedWritesStoreAndALaterHookOrLogSeesTheNext) {
  ReferenceActivity_var activity = ReferenceActivity::Create("A");
  activity->SetKeepsWriteLog(false);
  // The four kinds of value go into group 3, flag 0, and one more customized duration into flag 1.
  // The final 6.0 has to replace the 2.0 without touching the 5.0 stored under the other flag.
  activity->SetStartTime(3, 1.0, 0);
  activity->SetCustomizedDuration(3, 2.0, 0);
  activity->SetDuration(3, 3.0, 0);
  activity->SetCustomizedStartTime(3, 4.0, 0);
  activity->SetCustomizedDuration(3, 5.0, 1);
  activity->SetCustomizedDuration(3, 6.0, 0);
  EXPECT_EQ(activity->GetStartTime(3, 0), 1.0);
  EXPECT_EQ(activity->GetDuration(3, 0), 3.0);
  EXPECT_EQ(activity->GetCustomizedStartTime(3, 0), 4.0);
  EXPECT_EQ(activity->GetCustomizedDuration(3, 0), 6.0);
  EXPECT_EQ(activity->GetCustomizedDuration(3, 1), 5.0);
  // Start 4.0 plus the latest duration 6.0; the overwritten 2.0 would give 6.0 instead.
  EXPECT_EQ(activity->GetCustomizedEndTime(3, 0), 10.0);
  EXPECT_TRUE(activity->WriteLog().empty());

  std::vector<ActivityWriteRecord> hooked;
  // Three writes to one slot follow, each with a different observer: 7.0 is seen by the hook
  // alone, 8.0 by nobody and 9.0 by the log alone.
  activity->SetWriteHook([&hooked](const ActivityWriteRecord& record) { hooked.push_back(record); });
  activity->SetCustomizedDuration(3, 7.0, 0);
  // An empty function removes the hook.
  activity->SetWriteHook({});
  activity->SetCustomizedDuration(3, 8.0, 0);
  // The log starts with the next write and does not catch up on those made while it was off.
  activity->SetKeepsWriteLog(true);
  activity->SetCustomizedDuration(3, 9.0, 0);
  EXPECT_EQ(hooked, (std::vector<ActivityWriteRecord>{{Operation::SetCustomizedDuration, 3, 0, 7.0}}));
  EXPECT_EQ(activity->WriteLog(), (std::vector<ActivityWriteRecord>{{Operation::SetCustomizedDuration, 3, 0, 9.0}}));
  EXPECT_EQ(activity->GetCustomizedDuration(3, 0), 9.0);
}

// A write matches only if operation, group and flag all agree, and among the matches the latest
// counts. Duration, group 3, flag 0 is written first and last, so the answer is 5.0 and not 1.0,
// even with other writes in between.
TEST(ReferenceActivityRecording, LastWrittenAnswersTheLatestWriteOfOneOperationGroupAndFlag) {
  ReferenceActivity_var activity = ReferenceActivity::Create("A");
  activity->SetDuration(3, 1.0, 0);
  activity->SetDuration(3, 2.0, 1);
  activity->SetDuration(4, 3.0, 0);
  activity->SetCustomizedDuration(3, 4.0, 0);
  activity->SetDuration(3, 5.0, 0);

  struct Case {
    Operation operation;
    int group;
    int flag;
    // Empty where no such write was made, which keeps "never written" apart from a written 0.0.
    std::optional<double> expected;
  };
  const Case cases[] = {
      {Operation::SetDuration, 3, 0, 5.0},           {Operation::SetDuration, 3, 1, 2.0},
      {Operation::SetDuration, 4, 0, 3.0},           {Operation::SetCustomizedDuration, 3, 0, 4.0},
      {Operation::SetStartTime, 3, 0, std::nullopt}, {Operation::SetDuration, 5, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << ActivityWriteOperationName(c.operation) << " group " << c.group << " flag "
                                    << c.flag);
    EXPECT_EQ(activity->LastWritten(c.operation, c.group, c.flag), c.expected);
  }
}

TEST(ReferenceActivityRecording, TheWriteHookRunsAfterTheValueIsStoredAndMayWriteAgain) {
  ReferenceActivity_var activity = ReferenceActivity::Create("A");
  std::vector<double> startsSeenByTheHook;
  // The activity stores this hook, so `activity` is captured by reference: a copied handle would
  // make the activity hold a reference to itself.
  activity->SetWriteHook([&](const ActivityWriteRecord& record) {
    startsSeenByTheHook.push_back(activity->GetStartTime(record.group, record.flag));
    // A nested write, as a solve started from inside a setter would make.
    if (record.value == 1.0) activity->SetStartTime(record.group, 2.0, record.flag);
  });

  activity->SetStartTime(3, 1.0, 0);

  // The outer call sees 1.0 and writes 2.0; the nested call sees 2.0 and writes no more, which
  // ends the recursion. Both writes are logged.
  EXPECT_EQ(startsSeenByTheHook, (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(activity->WriteLog().size(), 2u);
  EXPECT_EQ(activity->GetStartTime(3, 0), 2.0);
}

// The hook replaces the stored function while that function is still running, so the activity has
// to keep it alive until the call returns. The second write then finds no hook.
TEST(ReferenceActivityRecording, AWriteHookMayRemoveItself) {
  ReferenceActivity_var activity = ReferenceActivity::Create("A");
  int calls = 0;
  activity->SetWriteHook([&](const ActivityWriteRecord&) {
    ++calls;
    activity->SetWriteHook({});
  });
  activity->SetDuration(3, 1.0, 0);
  activity->SetDuration(3, 2.0, 0);
  EXPECT_EQ(calls, 1);
}

TEST(ReferenceActivityRecording, PrepareSolveIsCountedBeforeItsHookRuns) {
  ReferenceActivity_var activity = ReferenceActivity::Create("Root");
  std::vector<int> countsSeenByTheHook;
  // The count is noted before the size is tested, so just the first call finds a size of 1 and
  // calls again. Counting after the hook would show {0, 0} instead of {1, 2}.
  activity->SetPrepareSolveHook([&] {
    countsSeenByTheHook.push_back(activity->GetPrepareSolveCount());
    // A re-entrant call, as a solve requested from inside PrepareSolve makes.
    if (countsSeenByTheHook.size() == 1) activity->PrepareSolve();
  });

  EXPECT_EQ(activity->PrepareSolve(), S_OK);

  EXPECT_EQ(activity->GetPrepareSolveCount(), 2);
  EXPECT_EQ(countsSeenByTheHook, (std::vector<int>{1, 2}));
}

}  // namespace
