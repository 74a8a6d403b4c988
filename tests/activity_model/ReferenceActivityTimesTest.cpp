// The storage of the time groups: each group and flag keeps its own values,
// the end is start plus duration, and groups outside 0 to 6 never fail.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ReferenceActivity.h"

namespace {

// A value that no other group, flag or kind of value shares.
double Distinct(int group, int flag, int kind) { return 100.0 * group + 10.0 * flag + kind + 0.5; }

// Everything is written before anything is read, so two slots sharing storage would show up as a
// later value in the earlier slot. Distinct(3, 1, 2), for example, is 312.5 and occurs nowhere
// else.
TEST(ReferenceActivityTimes, EveryGroupAndFlagKeepsItsOwnValues) {
  ReferenceActivity_var activity = ReferenceActivity::Create("A");
  for (int group = 0; group < VKTTimeGroupCount; ++group) {
    for (int flag : {1, 0}) {
      activity->SetStartTime(group, Distinct(group, flag, 1), flag);
      activity->SetDuration(group, Distinct(group, flag, 2), flag);
      activity->SetCustomizedStartTime(group, Distinct(group, flag, 3), flag);
      activity->SetCustomizedDuration(group, Distinct(group, flag, 4), flag);
    }
  }

  for (int group = 0; group < VKTTimeGroupCount; ++group) {
    for (int flag : {1, 0}) {
      SCOPED_TRACE(testing::Message() << "group " << group << ", flag " << flag);
      EXPECT_EQ(activity->GetStartTime(group, flag), Distinct(group, flag, 1));
      EXPECT_EQ(activity->GetDuration(group, flag), Distinct(group, flag, 2));
      EXPECT_EQ(activity->GetCustomizedStartTime(group, flag), Distinct(group, flag, 3));
      EXPECT_EQ(activity->GetCustomizedDuration(group, flag), Distinct(group, flag, 4));
      // The end is not written by the test but follows from the other two: for group 3, flag 1 it
      // is 311.5 + 312.5 = 624.0. Halves add up exactly in binary, so equality holds without a
      // tolerance.
      EXPECT_EQ(activity->GetEndTime(group, flag), Distinct(group, flag, 1) + Distinct(group, flag, 2));
      EXPECT_EQ(activity->GetCustomizedEndTime(group, flag), Distinct(group, flag, 3) + Distinct(group, flag, 4));
    }
  }
}

// The flag is compared with 1 and not treated as a boolean: 2, -1 and 7 share the set of flag 0.
TEST(ReferenceActivityTimes, AnyFlagOtherThanOneSelectsTheSecondSet) {
  ReferenceActivity_var activity = ReferenceActivity::Create("A");
  activity->SetStartTime(3, 4.0, 1);
  activity->SetStartTime(3, 8.0, 0);
  for (int otherFlag : {0, 2, -1, 7}) EXPECT_EQ(activity->GetStartTime(3, otherFlag), 8.0);
  // The same rule for writing: flag 2 lands where flag 0 reads, and the set of flag 1 keeps its
  // 0.0.
  activity->SetDuration(3, 5.0, 2);
  EXPECT_EQ(activity->GetDuration(3, 0), 5.0);
  EXPECT_EQ(activity->GetDuration(3, 1), 0.0);
}

TEST(ReferenceActivityTimes, GroupsOutsideZeroToSixReadZeroAndIgnoreWrites) {
  ReferenceActivity_var activity = ReferenceActivity::Create("A");
  // A mark in the last valid group, next to the first invalid one, to show a write to group 7 that
  // spilled over.
  activity->SetStartTime(6, 1.0, 0);
  // One below the range, one above it and one far outside.
  for (int group : {-1, 7, 1000}) {
    SCOPED_TRACE(testing::Message() << "group " << group);
    activity->SetStartTime(group, 9.0, 0);
    activity->SetDuration(group, 9.0, 1);
    activity->SetCustomizedStartTime(group, 9.0, 0);
    activity->SetCustomizedDuration(group, 9.0, 1);
    EXPECT_EQ(activity->GetStartTime(group, 0), 0.0);
    EXPECT_EQ(activity->GetDuration(group, 1), 0.0);
    EXPECT_EQ(activity->GetCustomizedStartTime(group, 0), 0.0);
    EXPECT_EQ(activity->GetCustomizedDuration(group, 1), 0.0);
    EXPECT_EQ(activity->GetEndTime(group, 1), 0.0);
    EXPECT_EQ(activity->GetCustomizedEndTime(group, 0), 0.0);
  }
  // The neighbours at both ends of the range are unharmed: group 6 keeps its mark and group 0 was
  // never written.
  EXPECT_EQ(activity->GetStartTime(6, 0), 1.0);
  EXPECT_EQ(activity->GetStartTime(0, 0), 0.0);
}

// The start given to every group reaches the slots already written as well
// as those written later, leaves the other values alone and is no write.
TEST(ReferenceActivityTimes, EveryStartTimeReachesEachSlotAndIsNoWrite) {
  ReferenceActivity_var activity = ReferenceActivity::Create("A");
  // These slots are written before the common start is given; the 9.0 must give way to it, while
  // the two durations must stay.
  activity->SetDuration(3, 2.0, 1);
  activity->SetCustomizedDuration(4, 3.0, 0);
  activity->SetStartTime(5, 9.0, 1);
  // Drops the three records made so far, so that the size checked below counts later writes alone.
  activity->ClearWriteLog();

  activity->SetEveryStartTime(7.5);
  // First write to group 0, flag 0, after the common start was given. It sets the customized
  // start, so the ordinary start of that slot must still read 7.5. It is also the one record
  // expected in the log.
  activity->SetCustomizedStartTime(0, 1.0, 0);
  EXPECT_EQ(activity->WriteLog().size(), 1u);
  for (int group = 0; group < VKTTimeGroupCount; ++group) {
    for (int flag : {1, 0}) {
      SCOPED_TRACE(testing::Message() << "group " << group << ", flag " << flag);
      EXPECT_EQ(activity->GetStartTime(group, flag), 7.5);
    }
  }
  // The common start 7.5 plus the duration 2.0 written earlier.
  EXPECT_EQ(activity->GetEndTime(3, 1), 9.5);
  EXPECT_EQ(activity->GetCustomizedDuration(4, 0), 3.0);
  EXPECT_EQ(activity->GetCustomizedStartTime(0, 0), 1.0);
  EXPECT_EQ(activity->GetDuration(0, 0), 0.0);

  // A later write to one slot overrides the common start there and leaves the other flag of the
  // group at 7.5.
  activity->SetStartTime(6, -1.0, 0);
  EXPECT_EQ(activity->GetStartTime(6, 0), -1.0);
  EXPECT_EQ(activity->GetStartTime(6, 1), 7.5);
}

TEST(ReferenceActivityTimes, InputsStartAtTheirDefaults) {
  ReferenceActivity_var activity = ReferenceActivity::Create("Task");
  EXPECT_EQ(activity->GetName().Text(), "Task");
  EXPECT_EQ(activity->GetTimeFactor(), 1.0);
  EXPECT_TRUE(activity->IsExpanded());
  EXPECT_EQ(activity->GetNominalDuration(), 0.0);
  EXPECT_EQ(activity->GetTimeLowerBound(), 0.0);
  EXPECT_EQ(activity->GetDurationVariant4(), 0.0);
}

TEST(ReferenceActivityTimes, NamesOfEveryLengthReadBackAsGiven) {
  // 15 and 16 bytes lie on either side of the length that common std::string implementations keep
  // without allocating. The last name is built with its length of 11, as the constructor would
  // otherwise stop at the zero byte and give "zero".
  const std::string cases[] = {
      "", "A", "FifteenBytes123", "SixteenBytes1234", std::string(300, 'x'), std::string("zero\0inside", 11)};
  for (const std::string& name : cases) {
    SCOPED_TRACE(testing::Message() << name.size() << " bytes");
    ReferenceActivity_var activity = ReferenceActivity::Create(name);
    EXPECT_EQ(activity->GetName().Text(), name);
  }
}

// The durations of time types 5 and 7 are kept apart only where they differ
// from the nominal one, to the bit: -0.0 is not 0.0.
TEST(ReferenceActivityTimes, NominalDurationsReadBackToTheBit) {
  struct Durations {
    double nominal, type5, type7;
  };
  const Durations cases[] = {{3.0, 3.0, 3.0},  {3.0, 4.0, 3.0},   {3.0, 3.0, 0.5},
                             {0.0, -0.0, 0.0}, {-0.0, 0.0, -0.0}, {2.0, 0.0, 0.0}};
  // One activity serves all rows, so a value kept apart for one row must not linger in the next:
  // type 5 is 4.0 in the second row and back to the nominal 3.0 in the third.
  ReferenceActivity_var activity = ReferenceActivity::Create("A");
  for (const Durations& given : cases) {
    SCOPED_TRACE(testing::Message() << given.nominal << ", " << given.type5 << ", " << given.type7);
    activity->SetNominalDurations(given.nominal, given.type5, given.type7);
    const double read[] = {activity->GetNominalDuration(), activity->GetNominalDurationType5(),
                           activity->GetNominalDurationType7()};
    const double expected[] = {given.nominal, given.type5, given.type7};
    for (int index = 0; index < 3; ++index) {
      EXPECT_EQ(read[index], expected[index]);
      // -0.0 == 0.0 holds, so the comparison above cannot tell them apart; the sign bit can.
      EXPECT_EQ(std::signbit(read[index]), std::signbit(expected[index]));
    }
  }
}

// Variants count from 1 to 4, and each number must reach the getter of the same number: variant 3
// gets 3 * 1.5 = 4.5. Numbers on either side of the range throw instead of being ignored, unlike
// time groups out of range.
TEST(ReferenceActivityTimes, DurationVariantsAreSetByNumber) {
  ReferenceActivity_var activity = ReferenceActivity::Create("A");
  for (int variant = 1; variant <= 4; ++variant) activity->SetDurationVariant(variant, variant * 1.5);
  EXPECT_EQ(activity->GetDurationVariant1(), 1.5);
  EXPECT_EQ(activity->GetDurationVariant2(), 3.0);
  EXPECT_EQ(activity->GetDurationVariant3(), 4.5);
  EXPECT_EQ(activity->GetDurationVariant4(), 6.0);
  EXPECT_THROW(activity->SetDurationVariant(5, 1.0), std::out_of_range);
  EXPECT_THROW(activity->SetDurationVariant(0, 1.0), std::out_of_range);
}

}  // namespace
