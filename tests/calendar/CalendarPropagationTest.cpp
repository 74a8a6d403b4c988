// Earliest and latest schedules with calendars on hand-worked plans: each
// row is a small plan and the dates its activities must get.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "calendar/CalendarPropagation.h"
#include "tests/calendar/CalendarTestSupport.h"

namespace {

using namespace calendar_test;

// A plan of named activities over the calendars office, crew (all day),
// weekend (Saturday and Sunday 08:00-17:00) and elapsed.
class Plan {
 public:
  Plan() : calendars_(Resolved(Definitions())), network_(calendars_.Elapsed()) {
    for (const char* name : {"office", "crew", "weekend"})
      indices_[name] = network_.AddCalendar(*calendars_.Find(name));
    indices_["elapsed"] = 0;
  }

  // A task of `length` working minutes of `calendar` that starts at or after `earliest`.
  Plan& Task(const std::string& name, const std::string& calendar, std::int64_t length, std::int64_t earliest) {
    activities_[name] = network_.AddTask(indices_.at(calendar));
    network_.SetLength(activities_[name], length);
    network_.AddLowerBound(activities_[name], earliest);
    return *this;
  }
  Plan& Milestone(const std::string& name, const std::string& calendar, std::int64_t earliest) {
    activities_[name] = network_.AddInstant(indices_.at(calendar));
    network_.AddLowerBound(activities_[name], earliest);
    return *this;
  }
  Plan& Link(const std::string& from, const std::string& to, LinkPoints points, LagRange lag,
             const std::string& lagCalendar) {
    network_.AddRelation(activities_.at(from), activities_.at(to), points, lag, indices_.at(lagCalendar));
    return *this;
  }

  std::int32_t operator[](const std::string& name) const { return activities_.at(name); }
  const CalendarNetwork& Network() const { return network_; }
  const WorkingTimeCalendar& CalendarNamed(const std::string& name) const { return *calendars_.Find(name); }

 private:
  static std::vector<CalendarDefinition> Definitions() {
    CalendarDefinition office = Office();
    office.exceptions = {{Date(2027, 3, 9), Date(2027, 3, 9), std::nullopt, false}};
    // From April on, Fridays end at noon.
    office.workWeeks = {{Date(2027, 4, 1), Date(2199, 12, 31), {}}};
    office.workWeeks[0].week.days[4] = Hours({{8, 12}});
    CalendarDefinition weekend{"weekend", std::nullopt, {}, {}, {}};
    for (std::size_t weekday = 0; weekday < 7; ++weekday)
      weekend.week.days[weekday] = weekday >= 5 ? OfficeDay() : WorkingDay{};
    return {office, AllDay(), weekend};
  }

  CalendarSet calendars_;
  CalendarNetwork network_;
  std::map<std::string, std::int32_t> indices_;
  std::map<std::string, std::int32_t> activities_;
};

constexpr std::int64_t kDay = 480;
const std::optional<std::int64_t> kOpen;

struct Expected {
  const char* activity;
  std::int64_t start;
  std::int64_t end;
};

void ExpectEarliest(const char* title, const Plan& plan, std::initializer_list<Expected> expected) {
  CalendarPropagation propagation(plan.Network());
  ASSERT_TRUE(propagation.Earliest()) << title;
  for (const Expected& entry : expected) {
    EXPECT_EQ(Text(propagation.Start(plan[entry.activity])), Text(entry.start)) << title << ": " << entry.activity;
    EXPECT_EQ(Text(propagation.End(plan[entry.activity])), Text(entry.end)) << title << ": " << entry.activity;
  }
}

TEST(CalendarPropagation, PlacesTasksOnWorkingTime) {
  ExpectEarliest("a day from Monday 08:00 ends that evening", Plan().Task("A", "office", kDay, At(2027, 3, 1, 8)),
                 {{"A", At(2027, 3, 1, 8), At(2027, 3, 1, 17)}});
  ExpectEarliest("two days from Friday run over the weekend", Plan().Task("A", "office", 2 * kDay, At(2027, 3, 5, 6)),
                 {{"A", At(2027, 3, 5, 8), At(2027, 3, 8, 17)}});
  ExpectEarliest("a day after Monday skips the Tuesday off",
                 Plan()
                     .Task("A", "office", kDay, At(2027, 3, 8, 8))
                     .Task("B", "office", kDay, 0)
                     .Link("A", "B", LinkPoints::EndToStart, {0, kOpen}, "office"),
                 {{"A", At(2027, 3, 8, 8), At(2027, 3, 8, 17)}, {"B", At(2027, 3, 10, 8), At(2027, 3, 10, 17)}});
  ExpectEarliest("an all-day crew beside the office, two days each from Friday 08:00",
                 Plan().Task("A", "office", 2 * kDay, At(2027, 3, 5, 8)).Task("B", "crew", 2 * kDay, At(2027, 3, 5, 8)),
                 {{"A", At(2027, 3, 5, 8), At(2027, 3, 8, 17)}, {"B", At(2027, 3, 5, 8), At(2027, 3, 6, 0)}});
  ExpectEarliest("a milestone at the end of a working day stays there",
                 Plan()
                     .Task("A", "office", kDay, At(2027, 3, 1, 8))
                     .Milestone("M", "office", 0)
                     .Link("A", "M", LinkPoints::EndToStart, {0, kOpen}, "office"),
                 {{"M", At(2027, 3, 1, 17), At(2027, 3, 1, 17)}});
}

TEST(CalendarPropagation, CountsEachLagInItsCalendar) {
  ExpectEarliest("concrete cures three elapsed days from Friday 17:00",
                 Plan()
                     .Task("A", "office", kDay, At(2027, 3, 5, 8))
                     .Task("B", "office", kDay, 0)
                     .Link("A", "B", LinkPoints::EndToStart, {3 * 1440, kOpen}, "elapsed"),
                 {{"B", At(2027, 3, 10, 8), At(2027, 3, 10, 17)}});
  ExpectEarliest("a lead of ten working hours counts back from Monday 17:00 into Friday",
                 Plan()
                     .Task("A", "office", kDay, At(2027, 3, 8, 8))
                     .Milestone("M", "crew", 0)
                     .Link("A", "M", LinkPoints::EndToStart, {-600, kOpen}, "office"),
                 {{"M", At(2027, 3, 5, 15), At(2027, 3, 5, 15)}});
  ExpectEarliest("start-start in the successor's all-day calendar",
                 Plan()
                     .Task("A", "office", kDay, At(2027, 3, 5, 15))
                     .Task("B", "crew", kDay, 0)
                     .Link("A", "B", LinkPoints::StartToStart, {240, kOpen}, "crew"),
                 {{"B", At(2027, 3, 5, 19), At(2027, 3, 6, 3)}});
  ExpectEarliest("start-start in the predecessor's office calendar",
                 Plan()
                     .Task("A", "office", kDay, At(2027, 3, 5, 15))
                     .Task("B", "crew", kDay, 0)
                     .Link("A", "B", LinkPoints::StartToStart, {240, kOpen}, "office"),
                 {{"B", At(2027, 3, 8, 10), At(2027, 3, 8, 18)}});
  // The office task may end at Saturday 12:00 at the earliest: the first end
  // after that is Monday 08:01, a day of work from Friday 08:01.
  ExpectEarliest("end-end from an all-day crew into the office",
                 Plan()
                     .Task("A", "crew", 28 * 60, At(2027, 3, 5, 8))
                     .Task("B", "office", kDay, 0)
                     .Link("A", "B", LinkPoints::EndToEnd, {0, kOpen}, "crew"),
                 {{"A", At(2027, 3, 5, 8), At(2027, 3, 6, 12)}, {"B", At(2027, 3, 5, 8, 1), At(2027, 3, 8, 8, 1)}});
}

// The weekend crew starts at most 16 elapsed hours after the office task
// ends: only a Friday that ends at 17:00 lets it start on Saturday 08:00.
Plan WeekendHandover(std::int64_t earliest) {
  Plan plan;
  plan.Task("A", "office", kDay, earliest)
      .Task("B", "weekend", kDay, 0)
      .Link("A", "B", LinkPoints::EndToStart, {0, 960}, "elapsed");
  return plan;
}

TEST(CalendarPropagation, MaximumLagOverAWeekendHoldsOnlyWhileFridaysEndAt17) {
  ExpectEarliest("from Friday: stays", WeekendHandover(At(2027, 3, 5, 8)),
                 {{"A", At(2027, 3, 5, 8), At(2027, 3, 5, 17)}, {"B", At(2027, 3, 6, 8), At(2027, 3, 6, 17)}});
  // From Monday the task moves to end 16 hours before Saturday 08:00.
  ExpectEarliest("from Monday: moves to the end of the week", WeekendHandover(At(2027, 3, 1, 8)),
                 {{"A", At(2027, 3, 4, 16), At(2027, 3, 5, 16)}, {"B", At(2027, 3, 6, 8), At(2027, 3, 6, 17)}});
  // From April on, Fridays end at noon: no week ever works, and the search
  // gives up at the bound, naming both activities.
  const Plan plan = WeekendHandover(At(2027, 4, 2, 8));
  CalendarPropagation propagation(plan.Network());
  ASSERT_FALSE(propagation.Earliest());
  EXPECT_EQ(propagation.failure(), CalendarPropagation::Failure::Cycle);
  EXPECT_EQ(std::set<std::int32_t>(propagation.FailureActivities().begin(), propagation.FailureActivities().end()),
            (std::set<std::int32_t>{plan["A"], plan["B"]}));
  EXPECT_EQ(propagation.FailureRelations(), std::vector<std::int32_t>{0});
}

// Backwards from the end of April, the latest weekend that works is the
// last of March: the crew may start as late as 16 hours after Friday 17:00.
TEST(CalendarPropagation, LatestMaximumLagOverAWeekendFallsBackToTheLastWeekThatHolds) {
  const Plan plan = WeekendHandover(At(2027, 3, 1, 8));
  CalendarPropagation latest(plan.Network());
  ASSERT_TRUE(latest.Latest(At(2027, 4, 30, 17)));
  EXPECT_EQ(Text(latest.Start(plan["A"])), Text(At(2027, 3, 26, 8)));
  EXPECT_EQ(Text(latest.End(plan["A"])), Text(At(2027, 3, 26, 17)));
  EXPECT_EQ(Text(latest.Start(plan["B"])), Text(At(2027, 3, 27, 9)));
  EXPECT_EQ(Text(latest.End(plan["B"])), Text(At(2027, 3, 28, 9)));
}

TEST(CalendarPropagation, NamesAPositiveCycleAndAChainBeyondTheBound) {
  Plan cycle;
  cycle.Task("A", "office", kDay, 0)
      .Task("B", "office", kDay, 0)
      .Link("A", "B", LinkPoints::EndToStart, {0, kOpen}, "office")
      .Link("B", "A", LinkPoints::StartToStart, {-240, kOpen}, "office");
  CalendarPropagation looping(cycle.Network());
  ASSERT_FALSE(looping.Earliest());
  EXPECT_EQ(looping.failure(), CalendarPropagation::Failure::Cycle);
  ASSERT_FALSE(looping.Latest(At(2027, 4, 1)));
  EXPECT_EQ(looping.failure(), CalendarPropagation::Failure::Cycle);

  Plan far;
  far.Task("A", "office", kDay, 0)
      .Task("B", "office", kDay, 0)
      .Link("A", "B", LinkPoints::EndToStart, {101 * 365 * 1440, kOpen}, "elapsed");
  CalendarPropagation beyond(far.Network());
  ASSERT_FALSE(beyond.Earliest());
  EXPECT_EQ(beyond.failure(), CalendarPropagation::Failure::BeyondBound);
  EXPECT_EQ(beyond.FailureActivities(), (std::vector<std::int32_t>{far["A"], far["B"]}));

  // A lower bound more than 36,525 days after the start.
  Plan idle;
  idle.Task("A", "office", kDay, 0).Task("W", "weekend", kDay, At(2127, 3, 3));
  CalendarPropagation never(idle.Network());
  ASSERT_FALSE(never.Earliest());
  EXPECT_EQ(never.failure(), CalendarPropagation::Failure::BeyondBound);
  EXPECT_EQ(never.FailureActivities(), std::vector<std::int32_t>{idle["W"]});
}

TEST(CalendarPropagation, LatestScheduleAndFloatInWorkingTime) {
  Plan plan;
  plan.Task("A", "office", kDay, At(2027, 3, 1, 8))
      .Task("B", "office", kDay, 0)
      .Task("C", "crew", 2 * kDay, 0)
      .Link("A", "B", LinkPoints::EndToStart, {0, kOpen}, "office")
      .Link("A", "C", LinkPoints::EndToStart, {0, kOpen}, "office");
  CalendarPropagation earliest(plan.Network());
  ASSERT_TRUE(earliest.Earliest());
  CalendarPropagation latest(plan.Network());
  ASSERT_TRUE(latest.Latest(At(2027, 3, 4, 17)));
  // B may end as late as Thursday 17:00 and start that morning; the crew's
  // 16 hours end then too, starting Thursday 01:00. A must end before both.
  EXPECT_EQ(Text(latest.Start(plan["B"])), Text(At(2027, 3, 4, 8)));
  EXPECT_EQ(Text(latest.Start(plan["C"])), Text(At(2027, 3, 4, 1)));
  EXPECT_EQ(Text(latest.End(plan["A"])), Text(At(2027, 3, 3, 17)));
  EXPECT_EQ(Text(latest.Start(plan["A"])), Text(At(2027, 3, 3, 8)));
  const WorkingTimeCalendar& office = plan.CalendarNamed("office");
  const WorkingTimeCalendar& crew = plan.CalendarNamed("crew");
  // Float in the activity's calendar: A from Monday to Wednesday is two
  // office days; C from Monday 17:00 to Thursday 01:00 is 56 crew hours.
  EXPECT_EQ(office.WorkBetween(earliest.Start(plan["A"]), latest.Start(plan["A"])), 2 * kDay);
  EXPECT_EQ(crew.WorkBetween(earliest.Start(plan["C"]), latest.Start(plan["C"])), 56 * 60);
}

// An all-day crew's task inside the weekend between two office tasks can
// move over the weekend without moving the office task after it; the office
// tasks have no office minute to move.
TEST(CalendarPropagation, FloatAcrossCalendarsCountsTheActivitysOwnWorkingTime) {
  Plan plan;
  plan.Task("A", "office", kDay, At(2027, 3, 5, 8))
      .Task("C", "crew", 4 * 60, 0)
      .Task("B", "office", kDay, 0)
      .Link("A", "C", LinkPoints::EndToStart, {0, kOpen}, "crew")
      .Link("C", "B", LinkPoints::EndToStart, {0, kOpen}, "office");
  CalendarPropagation earliest(plan.Network());
  ASSERT_TRUE(earliest.Earliest());
  EXPECT_EQ(Text(earliest.Start(plan["B"])), Text(At(2027, 3, 8, 8)));
  CalendarPropagation latest(plan.Network());
  ASSERT_TRUE(latest.Latest(earliest.End(plan["B"])));
  const auto floatOf = [&](const char* activity, const char* calendar) {
    return plan.CalendarNamed(calendar).WorkBetween(earliest.Start(plan[activity]), latest.Start(plan[activity]));
  };
  EXPECT_EQ(floatOf("A", "office"), 0);
  EXPECT_EQ(floatOf("B", "office"), 0);
  // Friday 17:00 to Monday 04:00.
  EXPECT_EQ(floatOf("C", "crew"), 59 * 60);
}

}  // namespace
