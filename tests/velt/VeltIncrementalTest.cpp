// Networks kept between propagations and changed at random: lags changed,
// relations removed and added, lengths replaced, children added. After every
// batch of changes the kept manager must agree with a manager given the same
// statements afresh, in the same order: verdict, values and error records. The
// incremental solver itself must take in every change of a network that keeps
// earliest values for all its points, with the values a full solve gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "VeltTestSupport.h"
#include "platform/velt/DifferenceGraph.h"
#include "platform/velt/EarliestTimeSolver.h"
#include "platform/velt/IncrementalEarliestTimes.h"
#include "platform/velt/VeltNetwork.h"

namespace {

using namespace velt_test;

// The statements of a network in the order they were made, so that it can be
// stated afresh; removed relations stay in place, marked.
struct StatementLog {
  enum class Kind : std::uint8_t { Contain, RestrictPoint, Length, Relation };
  struct Statement {
    Kind kind;
    int first;
    int second;
    // What this holds depends on kind: the relation code for Relation, the task part for
    // RestrictPoint (0 when the variable is an instant), ORXVeltTaskLength for Length and an
    // unused 0 for Contain.
    unsigned char codeOrPart;
    ORXVeltValueInterval range;
    // Set for relations alone. The statement is flagged rather than erased because
    // relationStatements and lengthStatements hold indexes into statements, which an erase would
    // shift.
    bool removed = false;
  };

  // Indexed by variable; true marks an instant. Its size is the number of variables, so an entry
  // is pushed for tasks as well.
  std::vector<bool> instants;
  std::vector<Statement> statements;
  // Maps a relation number, counted from 0 in the order relations were added, to its index in
  // statements. Removed relations keep their entry, so the numbers stay in step with those the
  // targets give out.
  std::vector<int> relationStatements;
  std::vector<int> lengthStatements;  // per variable, -1 for none

  // Names are the index plus one in decimal, so variable 0 is called "1".
  static std::string name(int variable) { return std::to_string(variable + 1); }
  int variableCount() const { return static_cast<int>(instants.size()); }
};

// Receives statements and changes: a manager, or a bare network.
class Target {
 public:
  virtual ~Target() = default;
  virtual void declare(int variable, bool instant) = 0;
  virtual void apply(const StatementLog::Statement& statement) = 0;
  // The relation is named by its number in order of addition, counting removed ones, and not by
  // its index in the statement log.
  virtual void changeLag(int relation, const ORXVeltValueInterval& lag) = 0;
  virtual void removeRelation(int relation) = 0;
  virtual void changeLength(int task, const ORXVeltValueInterval& length) = 0;
};

// The ASSERT macros here leave just the method they stand in, not the test that called it. A test
// that has to stop after a failed statement must ask HasFatalFailure itself.
class ManagerTarget final : public Target {
 public:
  explicit ManagerTarget(ORXVeltManager& manager) : manager_(manager) {}
  void declare(int variable, bool instant) override {
    const std::string name = StatementLog::name(variable);
    ASSERT_EQ(instant ? manager_.DeclareInstant(name.c_str()) : manager_.DeclareTask(name.c_str()), S_OK);
  }
  void apply(const StatementLog::Statement& statement) override {
    const std::string first = StatementLog::name(statement.first);
    const std::string second = StatementLog::name(statement.second);
    switch (statement.kind) {
      case StatementLog::Kind::Contain:
        ASSERT_EQ(manager_.AddChildTask(first.c_str(), second.c_str()), S_OK);
        return;
      case StatementLog::Kind::RestrictPoint:
        // A part of 0 is how the log marks an instant, which has a single point and so needs
        // another call than a task's start or end.
        if (statement.codeOrPart == 0) {
          ASSERT_EQ(manager_.RestrictInstant(first.c_str(), statement.range), S_OK);
        } else {
          ASSERT_EQ(manager_.RestrictTask(first.c_str(), statement.codeOrPart, statement.range, true), S_OK);
        }
        return;
      case StatementLog::Kind::Length:
        ASSERT_EQ(manager_.RestrictTask(first.c_str(), ORXVeltTaskLength, statement.range, true), S_OK);
        return;
      case StatementLog::Kind::Relation:
        ASSERT_EQ(
            manager_.AddTemporalRelation(first.c_str(), second.c_str(), statement.codeOrPart, statement.range, 1, ""),
            S_OK);
        return;
    }
  }
  void changeLag(int relation, const ORXVeltValueInterval& lag) override {
    ASSERT_EQ(manager_.ChangeTemporalRelation(relation, lag), S_OK);
  }
  void removeRelation(int relation) override { ASSERT_EQ(manager_.RemoveTemporalRelation(relation), S_OK); }
  void changeLength(int task, const ORXVeltValueInterval& length) override {
    ASSERT_EQ(manager_.ChangeTaskLength(StatementLog::name(task).c_str(), length), S_OK);
  }

 private:
  ORXVeltManager& manager_;
};

// Minimum and maximum are copied even when the interval lacks them, so min and max mean something
// only together with hasMin and hasMax.
velt::TimeRange timeRangeOf(const ORXVeltValueInterval& interval) {
  velt::TimeRange range;
  range.hasMin = interval.HasMin();
  range.hasMax = interval.HasMax();
  range.min = interval.GetMin().value;
  range.max = interval.GetMax().value;
  return range;
}

// Changes of lag, removals and changes of length hand the network the solver's list of pending
// changes, which the next update() works from. Statements made through apply pass no such list,
// yet the test expects update() to take in relations and containments added that way too.
class NetworkTarget final : public Target {
 public:
  NetworkTarget(velt::VeltNetwork& network, velt::IncrementalEarliestTimes& incremental)
      : network_(network), incremental_(incremental) {}
  void declare(int variable, bool instant) override {
    const auto kind = instant ? velt::VeltNetwork::Kind::Instant : velt::VeltNetwork::Kind::Task;
    ASSERT_EQ(network_.declare(StatementLog::name(variable), kind), velt::VeltNetwork::DeclareResult::Declared);
  }
  void apply(const StatementLog::Statement& statement) override {
    switch (statement.kind) {
      case StatementLog::Kind::Contain:
        ASSERT_TRUE(network_.addContainment(statement.first, statement.second));
        return;
      case StatementLog::Kind::RestrictPoint: {
        // An instant carries part 0, which is not the end, so it is restricted through its start
        // point.
        const bool end = statement.codeOrPart == ORXVeltTaskEnd;
        const std::int32_t point = end ? network_.endPoint(statement.first) : network_.startPoint(statement.first);
        network_.restrictPoint(point, timeRangeOf(statement.range));
        return;
      }
      case StatementLog::Kind::Length:
        network_.restrictLength(statement.first, timeRangeOf(statement.range));
        return;
      case StatementLog::Kind::Relation:
        ASSERT_TRUE(network_.addRelation(statement.first, statement.second, statement.codeOrPart,
                                         timeRangeOf(statement.range)));
        return;
    }
  }
  void changeLag(int relation, const ORXVeltValueInterval& lag) override {
    network_.changeLag(relation, timeRangeOf(lag), incremental_.pendingChanges());
  }
  void removeRelation(int relation) override { network_.removeRelation(relation, incremental_.pendingChanges()); }
  void changeLength(int task, const ORXVeltValueInterval& length) override {
    network_.changeLength(task, timeRangeOf(length), incremental_.pendingChanges());
  }

 private:
  velt::VeltNetwork& network_;
  velt::IncrementalEarliestTimes& incremental_;
};

// Builds a random network and changes it, writing both into the log and into
// the targets given.
class RandomChanges {
 public:
  explicit RandomChanges(std::uint64_t seed) : random_(seed) {}

  const StatementLog& log() const { return log_; }

  // Tasks take the indexes from 0 up and instants follow them. Containments have to be stated
  // before lengths, since isLeaf reads parents_ to decide which tasks may be given one.
  void build(Target& target) {
    const int tasks = static_cast<int>(random_.between(1, 9));
    const int instants = static_cast<int>(random_.between(0, 3));
    for (int i = 0; i < tasks + instants; ++i) {
      const bool instant = i >= tasks;
      log_.instants.push_back(instant);
      log_.lengthStatements.push_back(-1);
      target.declare(i, instant);
    }
    // The parent is drawn from lower indexes than the child, so containments cannot form a loop.
    // One task in six is left without a parent.
    for (int task = 1; task < tasks; ++task) {
      if (random_.oneIn(6)) continue;
      const int parent = pickBelow(task);
      parents_.push_back(parent);
      state(target, {StatementLog::Kind::Contain, parent, task, 0, {}});
    }
    // Instants are contained by two relations instead of AddChildTask. A lag limits the second
    // point minus the first: start minus instant at most 0 puts the instant at or after the
    // parent's start, and end minus instant at least 0 puts it at or before the end. These count
    // as ordinary relations, so change() may later alter or remove them.
    for (int instant = tasks; instant < tasks + instants; ++instant) {
      const int parent = pickBelow(tasks);
      state(target, {StatementLog::Kind::Relation, instant, parent, ORXVeltStartToStart, atMost(0)});
      state(target, {StatementLog::Kind::Relation, instant, parent, ORXVeltStartToEnd, atLeast(0)});
    }
    // Variable 0 is a task, as at least one is built, and gets a lower bound of 0. The others get
    // one of their own one time in three; without it, their earliest value has to come through a
    // containment or relation, or the point stays unreached.
    state(target, {StatementLog::Kind::RestrictPoint, 0, 0, ORXVeltTaskStart, atLeast(0)});
    for (int variable = 1; variable < log_.variableCount(); ++variable) {
      if (!random_.oneIn(3)) continue;
      const unsigned char part = log_.instants[variable] ? 0 : ORXVeltTaskStart;
      state(target, {StatementLog::Kind::RestrictPoint, variable, 0, part, atLeast(random_.between(-3, 12))});
    }
    // An occasional upper bound gives networks that fail because an earliest value lies too late,
    // not just because lags form a cycle.
    if (random_.oneIn(5)) {
      const int variable = pickBelow(log_.variableCount());
      const unsigned char part = log_.instants[variable] ? 0 : ORXVeltTaskEnd;
      state(target, {StatementLog::Kind::RestrictPoint, variable, 0, part, atMost(random_.between(10, 60))});
    }
    for (int task = 0; task < tasks; ++task) {
      if (!random_.oneIn(3) && isLeaf(task)) setLength(target, task, randomLength());
    }
    const int relations = static_cast<int>(random_.between(0, 2 * log_.variableCount()));
    for (int i = 0; i < relations; ++i) addRandomRelation(target);
  }

  // One change, chosen at random, applied to every target.
  void change(std::span<Target* const> targets) {
    // Of 20 equally likely draws, 0 to 5 change a lag, 6 to 10 remove a relation, 11 to 14 add
    // one, 15 to 18 set a length and 19 adds a child. With no live relation the first two cases
    // are skipped, so a draw of 3 then adds a relation.
    const std::int64_t choice = random_.between(0, 19);
    const std::vector<int> live = liveRelations();
    if (choice < 6 && !live.empty()) {
      const int relation =
          live[static_cast<std::size_t>(random_.between(0, static_cast<std::int64_t>(live.size()) - 1))];
      const ORXVeltValueInterval lag = randomLag();
      // The new lag overwrites the old one where it stands, so a fresh statement of the network
      // gives it in the original position. Order matters because error records are compared one by
      // one.
      log_.statements[log_.relationStatements[relation]].range = lag;
      for (Target* target : targets) target->changeLag(relation, lag);
      return;
    }
    if (choice < 11 && !live.empty()) {
      const int relation =
          live[static_cast<std::size_t>(random_.between(0, static_cast<std::int64_t>(live.size()) - 1))];
      // The relation keeps its number after removal: with relations 0, 1 and 2, removing 1 leaves
      // 2 reachable as 2.
      log_.statements[log_.relationStatements[relation]].removed = true;
      for (Target* target : targets) target->removeRelation(relation);
      return;
    }
    if (choice < 15) {
      // The relation is drawn once, before the loop, so that the targets receive the same one. It
      // is logged for the first target alone; logging it per target would shift the later relation
      // numbers.
      const StatementLog::Statement relation = randomRelation();
      for (Target* target : targets) state(*target, relation, target == targets.front());
      return;
    }
    if (choice < 19) {
      const int task = randomTask();
      // A task with children is left as it is, so a batch may hold fewer real changes than were
      // asked for, or none.
      if (!isLeaf(task)) return;
      const ORXVeltValueInterval length = randomLength();
      // A task with a length has its statement replaced in place; one without gets a new statement
      // at the end of the log. Either way the targets see changeLength, while a network stated
      // afresh sees a plain length restriction, and the two must come to the same.
      const bool stated = log_.lengthStatements[task] >= 0;
      if (stated) {
        log_.statements[log_.lengthStatements[task]].range = length;
      } else {
        log_.lengthStatements[task] = static_cast<int>(log_.statements.size());
        log_.statements.push_back({StatementLog::Kind::Length, task, 0, ORXVeltTaskLength, length});
      }
      for (Target* target : targets) target->changeLength(task, length);
      return;
    }
    // The parent may already have a stated length, which stays in the log and in force; from then
    // on isLeaf keeps that length from being changed.
    const int child = randomTask();
    const int parent = randomTask();
    // Keeping the child's index above the parent's preserves the rule from build that containments
    // form no loop. An equal or reversed pair is dropped, so this draw may change nothing. The
    // same pair may come twice and is then logged twice.
    if (child <= parent) return;
    parents_.push_back(parent);
    const StatementLog::Statement containment{StatementLog::Kind::Contain, parent, child, 0, {}};
    for (Target* target : targets) state(*target, containment, target == targets.front());
  }

  // Declarations can all come first because build declares every variable before its first
  // statement and change() adds none.
  void stateAfresh(Target& target) const {
    for (int variable = 0; variable < log_.variableCount(); ++variable)
      target.declare(variable, log_.instants[variable]);
    for (const StatementLog::Statement& statement : log_.statements) {
      // Skipping removed relations gives the fresh target different relation numbers from the kept
      // one. That does no harm, as the fresh target is not changed afterwards.
      if (!statement.removed) target.apply(statement);
    }
  }

 private:
  // Applies a statement and, if asked, logs it. The log index is taken before the push, while
  // size() is still the index the statement is about to get.
  void state(Target& target, const StatementLog::Statement& statement, bool record = true) {
    if (record) {
      if (statement.kind == StatementLog::Kind::Relation) {
        log_.relationStatements.push_back(static_cast<int>(log_.statements.size()));
      }
      log_.statements.push_back(statement);
    }
    target.apply(statement);
  }

  void setLength(Target& target, int task, const ORXVeltValueInterval& length) {
    // Noted before state() appends the statement, so the size of the log is the index it will
    // have.
    log_.lengthStatements[task] = static_cast<int>(log_.statements.size());
    state(target, {StatementLog::Kind::Length, task, 0, ORXVeltTaskLength, length});
  }

  void addRandomRelation(Target& target) { state(target, randomRelation()); }

  StatementLog::Statement randomRelation() {
    int from = pickBelow(log_.variableCount());
    int to = pickBelow(log_.variableCount());
    // Mostly forward between two variables, so that cycles come from maxima
    // and the odd backward edge.
    if (from == to && !random_.oneIn(4)) to = (to + 1) % log_.variableCount();
    // Relations that join a task to what it contains conflict with the
    // containment more often than not; keep a few.
    if ((!isLeaf(from) || !isLeaf(to)) && !random_.oneIn(6)) {
      // The second pair is taken as drawn, without testing again for equal ends or for tasks with
      // children, so a few such relations still come through.
      from = pickBelow(log_.variableCount());
      to = pickBelow(log_.variableCount());
    }
    // Seven in eight backward pairs are turned round, for example 5 to 2 into 2 to 5.
    if (from > to && !random_.oneIn(8)) std::swap(from, to);
    const auto code = static_cast<unsigned char>(random_.between(ORXVeltStartToStart, ORXVeltEndToEnd));
    return {StatementLog::Kind::Relation, from, to, code, randomLag()};
  }

  // The lag forms the solve passes build, mostly minima; now and then an
  // exact lag, a short maximum or an empty range.
  ORXVeltValueInterval randomLag() {
    // The delay runs from -2 to 8, so minima can be negative and let the second point come before
    // the first.
    const std::int64_t delay = random_.between(-2, 8);
    switch (random_.between(0, 15)) {
      case 0:
        // Clamping keeps the range from being empty: a delay of -2 gives 0 to 1, a delay of 5
        // gives 0 to 6.
        return between(0, std::max<std::int64_t>(delay, 0) + 1);
      case 1:
        return exactly(delay);
      case 2:
        return atMost(delay + 6);
      case 3:
        // A minimum one above its maximum is an empty range, which nothing can satisfy. At one in
        // 12 of one case in 16, about one lag in 192 is empty; more would make most networks fail
        // for that reason alone.
        return random_.oneIn(12) ? between(delay, delay - 1) : unbounded();
      case 4:
      case 5:
        return between(0, delay + 12);
      case 6:
      case 7:
      case 8:
        return atLeast(delay);
      default:
        return atLeast(0);
    }
  }

  ORXVeltValueInterval randomLength() {
    const std::int64_t length = random_.between(0, 9);
    switch (random_.between(0, 5)) {
      case 0:
        return atLeast(length);
      case 1:
        return between(length, length + 4);
      case 2:
        // About one length in 48 is an empty range, for instance 4 to 3.
        return random_.oneIn(8) ? between(length, length - 1) : exactly(length);
      default:
        return exactly(length);
    }
  }

  // The list holds at least one task, since build declares one or more, so there is something to
  // pick.
  int randomTask() {
    std::vector<int> tasks;
    for (int variable = 0; variable < log_.variableCount(); ++variable) {
      if (!log_.instants[variable]) tasks.push_back(variable);
    }
    return random_.pick(tasks);
  }

  // Returns relation numbers, not log indexes; callers go through relationStatements to reach the
  // statement.
  std::vector<int> liveRelations() const {
    std::vector<int> live;
    for (std::size_t relation = 0; relation < log_.relationStatements.size(); ++relation) {
      if (!log_.statements[log_.relationStatements[relation]].removed) live.push_back(static_cast<int>(relation));
    }
    return live;
  }

  // The count must be at least 1, as both ends of the drawn range can come up.
  int pickBelow(int count) { return static_cast<int>(random_.between(0, count - 1)); }
  // Tasks with children get no length, as in the solve passes.
  bool isLeaf(int task) const { return std::find(parents_.begin(), parents_.end(), task) == parents_.end(); }

  Random random_;
  StatementLog log_;
  std::vector<int> parents_;
};

void expectSameOutcome(const ORXVeltManager& kept, const ORXVeltManager& fresh, const StatementLog& log,
                       const std::string& where) {
  // Verdicts are compared before anything else, since they decide whether errors or values are
  // there to compare.
  const int status = solveStatus(fresh);
  ASSERT_EQ(solveStatus(kept), status) << where;
  if (status != 0) {
    const std::vector<ORXVeltError>& keptErrors = kept.GetErrors();
    const std::vector<ORXVeltError>& freshErrors = fresh.GetErrors();
    // A fatal check, because the loop below uses the same index for both lists. Records are
    // compared by position, so the same errors in another order count as a difference.
    ASSERT_EQ(keptErrors.size(), freshErrors.size()) << where;
    for (std::size_t i = 0; i < freshErrors.size(); ++i) {
      EXPECT_EQ(keptErrors[i].message, freshErrors[i].message) << where;
      EXPECT_EQ(keptErrors[i].code, freshErrors[i].code) << where;
      EXPECT_EQ(itemsOf(keptErrors[i]), itemsOf(freshErrors[i])) << where;
    }
    return;
  }
  for (int variable = 0; variable < log.variableCount(); ++variable) {
    const std::string name = StatementLog::name(variable);
    if (log.instants[variable]) {
      ASSERT_EQ(instantValue(kept, name.c_str()), instantValue(fresh, name.c_str())) << where << " instant " << name;
      continue;
    }
    for (const unsigned char part : {ORXVeltTaskStart, ORXVeltTaskEnd}) {
      ASSERT_EQ(taskValue(kept, name.c_str(), part), taskValue(fresh, name.c_str(), part))
          << where << " task " << name << " part " << int(part);
    }
  }
}

// The declared values of a manager as a reader keeps them between solves:
// read in full when the manager says any may have changed, else only at the
// places it names.
class KeptDeclaredValues {
 public:
  // Returns whether the manager named places rather than all.
  bool refresh(ORXVeltManager& manager, std::int32_t count) {
    std::vector<std::int32_t> places;
    bool all = false;
    EXPECT_EQ(manager.TakeChangedDeclaredPlaces(places, all), S_OK);
    if (all) {
      places.resize(static_cast<std::size_t>(count));
      // Filling in the places 0 to count - 1 lets the loop below serve both a full read and a read
      // of named places.
      std::iota(places.begin(), places.end(), 0);
      starts_.assign(places.size(), 0);
      ends_.assign(places.size(), 0);
    }
    for (const std::int32_t place : places) {
      // A named place needs a slot from an earlier full read. Skipping one without it reports the
      // failure and avoids writing outside the vectors.
      const bool held = place >= 0 && place < count && static_cast<std::size_t>(place) < starts_.size();
      EXPECT_TRUE(held) << place;
      if (!held) continue;
      // The result is not tested because refresh also runs after a Propagate that failed;
      // expectCurrent tests it once a solve has succeeded.
      manager.GetDeclaredValues(place, starts_[place], ends_[place]);
    }
    return !all;
  }

  // Reads each held place again and compares, so a value that moved without its place being named
  // shows up here.
  void expectCurrent(const ORXVeltManager& manager, const std::string& where) const {
    for (std::size_t place = 0; place < starts_.size(); ++place) {
      std::int64_t start = 0;
      std::int64_t end = 0;
      ASSERT_EQ(manager.GetDeclaredValues(static_cast<std::int32_t>(place), start, end), S_OK) << where;
      ASSERT_EQ(starts_[place], start) << where << " kept place " << place;
      ASSERT_EQ(ends_[place], end) << where << " kept place " << place;
    }
  }

 private:
  std::vector<std::int64_t> starts_;
  std::vector<std::int64_t> ends_;
};

// A chain a -> b -> c of tasks of length 2, worked by hand: each change moves
// what follows it and nothing else.
TEST(VeltIncremental, ChangesOfAChainMoveWhatFollowsThem) {
  ManagerPtr manager = createManager();
  for (const char* name : {"a", "b", "c"}) {
    ASSERT_EQ(manager->DeclareTask(name), S_OK);
    ASSERT_EQ(manager->RestrictTask(name, ORXVeltTaskLength, exactly(2), true), S_OK);
    ASSERT_EQ(manager->RestrictTask(name, ORXVeltTaskStart, atLeast(0), true), S_OK);
  }
  ASSERT_EQ(manager->AddTemporalRelation("a", "b", ORXVeltEndToStart, atLeast(1), 1, ""), S_OK);  // relation 0
  ASSERT_EQ(manager->AddTemporalRelation("b", "c", ORXVeltEndToStart, atLeast(0), 1, ""), S_OK);  // relation 1
  ASSERT_EQ(manager->Propagate(1, 0, 0, false), S_OK);
  const auto starts = [&] {
    return std::vector<std::int64_t>{taskValue(*manager, "a", ORXVeltTaskStart),
                                     taskValue(*manager, "b", ORXVeltTaskStart),
                                     taskValue(*manager, "c", ORXVeltTaskStart)};
  };
  // a runs 0 to 2, b starts at 2 + 1 = 3 and ends at 5, where c starts.
  EXPECT_EQ(starts(), (std::vector<std::int64_t>{0, 3, 5}));

  ASSERT_EQ(manager->ChangeTaskLength("a", exactly(5)), S_OK);
  ASSERT_EQ(manager->Propagate(1, 0, 0, false), S_OK);
  // a now ends at 5, so b starts at 6 and ends at 8.
  EXPECT_EQ(starts(), (std::vector<std::int64_t>{0, 6, 8}));

  ASSERT_EQ(manager->RemoveTemporalRelation(0), S_OK);
  ASSERT_EQ(manager->Propagate(1, 0, 0, false), S_OK);
  // Without relation 0, b falls back to its own lower bound of 0, so a removal must be able to
  // lower values as well as raise them.
  EXPECT_EQ(starts(), (std::vector<std::int64_t>{0, 0, 2}));

  // c before a and a before b close a positive cycle; removing the first mends it.
  ASSERT_EQ(manager->AddTemporalRelation("c", "a", ORXVeltEndToStart, atLeast(0), 1, ""), S_OK);  // relation 2
  ASSERT_EQ(manager->Propagate(1, 0, 0, false), S_OK);
  // b and c stay at 0 and 2; c ends at 4, which moves a from 0 to 4.
  EXPECT_EQ(starts(), (std::vector<std::int64_t>{4, 0, 2}));
  ASSERT_EQ(manager->AddTemporalRelation("a", "b", ORXVeltEndToStart, atLeast(0), 1, ""), S_OK);  // relation 3
  // The lengths 5, 2 and 2 are followed round from a to b to c and back to a, so each round asks a
  // to start 9 later than it does.
  EXPECT_EQ(manager->Propagate(1, 0, 0, false), E_FAIL);
  EXPECT_EQ(solveStatus(*manager), 1);
  ASSERT_FALSE(manager->GetErrors().empty());
  EXPECT_EQ(manager->GetErrors().front().message, "Cycle of positive lag");
  ASSERT_EQ(manager->RemoveTemporalRelation(2), S_OK);
  ASSERT_EQ(manager->Propagate(1, 0, 0, false), S_OK);
  // The manager has to recover from the failed solve: a is back at 0 and ends at 5, b runs 5 to 7
  // and c starts at 7.
  EXPECT_EQ(starts(), (std::vector<std::int64_t>{0, 5, 7}));
}

// A statement after a change taken in incrementally leaves the values of that
// Propagate readable until the next one, whatever drops the kept values.
TEST(VeltIncremental, ValuesAfterAChangeStayReadableUntilTheNextPropagate) {
  struct Statement {
    const char* what;
    HRESULT (*make)(ORXVeltManager&);
    // Where b starts once the statement has been propagated. Declaring something unconnected
    // leaves it at 6, while the new restriction moves it to 9.
    std::int64_t bStartAfter;
  };
  const Statement statements[] = {
      {"a task declared", [](ORXVeltManager& m) { return m.DeclareTask("c"); }, 6},
      {"an instant declared", [](ORXVeltManager& m) { return m.DeclareInstant("c"); }, 6},
      {"a start restricted", [](ORXVeltManager& m) { return m.RestrictTask("b", ORXVeltTaskStart, atLeast(9), true); },
       9},
  };
  for (const Statement& statement : statements) {
    ManagerPtr manager = createManager();
    for (const char* name : {"a", "b"}) {
      ASSERT_EQ(manager->DeclareTask(name), S_OK);
      ASSERT_EQ(manager->RestrictTask(name, ORXVeltTaskLength, exactly(2), true), S_OK);
      ASSERT_EQ(manager->RestrictTask(name, ORXVeltTaskStart, atLeast(0), true), S_OK);
    }
    ASSERT_EQ(manager->AddTemporalRelation("a", "b", ORXVeltEndToStart, atLeast(1), 1, ""), S_OK);
    ASSERT_EQ(manager->Propagate(1, 0, 0, false), S_OK);
    EXPECT_EQ(taskValue(*manager, "b", ORXVeltTaskStart), 3) << statement.what;
    // This second Propagate follows a change to a solved network, so the values read below come
    // from after a change and not from the first solve: a ends at 5 and b starts at 5 + 1 = 6.
    ASSERT_EQ(manager->ChangeTaskLength("a", exactly(5)), S_OK);
    ASSERT_EQ(manager->Propagate(1, 0, 0, false), S_OK);
    ASSERT_EQ(statement.make(*manager), S_OK) << statement.what;
    EXPECT_EQ(taskValue(*manager, "a", ORXVeltTaskEnd), 5) << statement.what;
    EXPECT_EQ(taskValue(*manager, "b", ORXVeltTaskStart), 6) << statement.what;
    std::int64_t start = -1;
    std::int64_t end = -1;
    // Places count declarations from 0, so 1 is b.
    EXPECT_EQ(manager->GetDeclaredValues(1, start, end), S_OK) << statement.what;
    EXPECT_EQ(start, 6) << statement.what;
    EXPECT_EQ(end, 8) << statement.what;
    ASSERT_EQ(manager->Propagate(1, 0, 0, false), S_OK);
    EXPECT_EQ(taskValue(*manager, "b", ORXVeltTaskStart), statement.bStartAfter) << statement.what;
  }
}

// The places named as changed, across propagations not asked about in
// between, until there are so many that reading all is cheaper.
TEST(VeltIncremental, ChangedPlacesAccumulateUntilAllAreNamed) {
  ManagerPtr manager = createManager();
  for (const char* name : {"a", "b"}) {
    ASSERT_EQ(manager->DeclareTask(name), S_OK);
    ASSERT_EQ(manager->RestrictTask(name, ORXVeltTaskStart, atLeast(0), true), S_OK);
  }
  ASSERT_EQ(manager->DeclareInstant("i"), S_OK);
  ASSERT_EQ(manager->RestrictInstant("i", atLeast(0)), S_OK);
  ASSERT_EQ(manager->AddTemporalRelation("a", "b", ORXVeltEndToStart, atLeast(0), 1, ""), S_OK);
  // Starts out non-empty to show that the call clears the vector, even when it answers that all
  // places may have changed.
  std::vector<std::int32_t> places{7};
  bool all = false;
  ASSERT_EQ(manager->TakeChangedDeclaredPlaces(places, all), S_OK);
  EXPECT_TRUE(all) << "before any Propagate";
  EXPECT_TRUE(places.empty());
  ASSERT_EQ(manager->Propagate(1, 0, 0, false), S_OK);
  ASSERT_EQ(manager->TakeChangedDeclaredPlaces(places, all), S_OK);
  EXPECT_TRUE(all) << "after a full solve";
  // a's length moves a's end and b, never the instant.
  ASSERT_EQ(manager->ChangeTaskLength("a", exactly(3)), S_OK);
  ASSERT_EQ(manager->Propagate(1, 0, 0, false), S_OK);
  ASSERT_EQ(manager->TakeChangedDeclaredPlaces(places, all), S_OK);
  ASSERT_FALSE(all);
  // Places 0, 1 and 2 are a, b and i in order of declaration.
  EXPECT_NE(std::find(places.begin(), places.end(), 0), places.end());
  EXPECT_NE(std::find(places.begin(), places.end(), 1), places.end());
  EXPECT_EQ(std::find(places.begin(), places.end(), 2), places.end());
  // Taking the places also resets them, so a second call with no Propagate between has nothing to
  // name.
  ASSERT_EQ(manager->TakeChangedDeclaredPlaces(places, all), S_OK);
  EXPECT_FALSE(all);
  EXPECT_TRUE(places.empty()) << "nothing propagated since";
  // Unread changes pile up, and past a quarter of the points and 64 more
  // the manager names all instead.
  for (std::int64_t length = 4; length < 80; ++length) {
    // Lengths 4 to 79 make 76 propagations with nobody taking the places. With so few points the
    // limit lies just above 64, so it is passed.
    ASSERT_EQ(manager->ChangeTaskLength("a", exactly(length)), S_OK);
    ASSERT_EQ(manager->Propagate(1, 0, 0, false), S_OK);
  }
  ASSERT_EQ(manager->TakeChangedDeclaredPlaces(places, all), S_OK);
  EXPECT_TRUE(all);
  EXPECT_EQ(taskValue(*manager, "b", ORXVeltTaskStart), 79);
}

// A change must name a relation or task that exists. Relation numbers start at 0, so with one
// relation stated both 1 and -1 are refused, and an instant has no length to change.
TEST(VeltIncremental, ChangesNameOnlyWhatWasStated) {
  ManagerPtr manager = createManager();
  ASSERT_EQ(manager->DeclareTask("t"), S_OK);
  ASSERT_EQ(manager->DeclareInstant("i"), S_OK);
  ASSERT_EQ(manager->AddTemporalRelation("t", "i", ORXVeltEndToStart, atLeast(0), 1, ""), S_OK);
  EXPECT_EQ(manager->ChangeTemporalRelation(1, atLeast(0)), E_INVALIDARG);
  EXPECT_EQ(manager->ChangeTemporalRelation(-1, atLeast(0)), E_INVALIDARG);
  EXPECT_EQ(manager->RemoveTemporalRelation(1), E_INVALIDARG);
  EXPECT_EQ(manager->ChangeTaskLength("i", exactly(1)), E_INVALIDARG);
  EXPECT_EQ(manager->ChangeTaskLength("unknown", exactly(1)), E_INVALIDARG);
  EXPECT_EQ(manager->ChangeTaskLength(nullptr, exactly(1)), E_INVALIDARG);
  // Removing twice is removing once; a removed relation keeps its place.
  EXPECT_EQ(manager->RemoveTemporalRelation(0), S_OK);
  EXPECT_EQ(manager->RemoveTemporalRelation(0), S_OK);
  // Changing a removed relation is accepted but does not revive it. Were it in force, the lag of 3
  // would push i to 3, and the last check expects 0.
  EXPECT_EQ(manager->ChangeTemporalRelation(0, exactly(3)), S_OK);
  ASSERT_EQ(manager->RestrictTask("t", ORXVeltTaskStart, atLeast(0), true), S_OK);
  ASSERT_EQ(manager->RestrictInstant("i", atLeast(0)), S_OK);
  ASSERT_EQ(manager->Propagate(1, 0, 0, false), S_OK);
  EXPECT_EQ(instantValue(*manager, "i"), 0);
}

TEST(VeltIncremental, KeptNetworkAgreesWithOneStatedAfreshAfterEveryChange) {
  int solvedAfterChange = 0;
  int failedAfterChange = 0;
  int solvedFromNamedPlaces = 0;
  for (std::uint64_t seed = 1; seed <= 400; ++seed) {
    RandomChanges changes(seed);
    ManagerPtr kept = createManager();
    ManagerTarget keptTarget(*kept);
    changes.build(keptTarget);
    // The result is ignored because a random network may well be unsolvable from the start; the
    // comparisons below cover both verdicts.
    kept->Propagate(1, 0, 0, false);
    KeptDeclaredValues keptValues;
    keptValues.refresh(*kept, changes.log().variableCount());
    for (int batch = 0; batch < 25; ++batch) {
      // Batches hold 1 to 3 changes: seed 1 gives 2, 3, 1 and so on, so several changes often
      // reach one Propagate together.
      const int count = static_cast<int>(1 + (seed + static_cast<std::uint64_t>(batch)) % 3);
      Target* const targets[] = {&keptTarget};
      for (int i = 0; i < count; ++i) changes.change(targets);
      kept->Propagate(1, 0, 0, false);
      // Refreshed after failed solves too, which uses up whatever was named then. The next
      // successful solve must still name enough to bring the kept values up to date.
      const bool named = keptValues.refresh(*kept, changes.log().variableCount());
      ManagerPtr fresh = createManager();
      ManagerTarget freshTarget(*fresh);
      changes.stateAfresh(freshTarget);
      fresh->Propagate(1, 0, 0, false);
      const std::string where = "seed " + std::to_string(seed) + " batch " + std::to_string(batch);
      expectSameOutcome(*kept, *fresh, changes.log(), where);
      // A fatal assertion inside a helper returns from the helper alone, so without this the loop
      // would run on and bury the first failure.
      if (HasFatalFailure()) return;
      const bool solved = solveStatus(*fresh) == 0;
      (solved ? solvedAfterChange : failedAfterChange) += 1;
      if (!solved) continue;
      // The values kept from the places named must be those read afresh.
      keptValues.expectCurrent(*kept, where);
      if (HasFatalFailure()) return;
      if (named) ++solvedFromNamedPlaces;
    }
  }
  // Both verdicts, and reads of the places named, must be common for the
  // comparison to mean anything.
  EXPECT_GT(solvedAfterChange, 2000);
  EXPECT_GT(failedAfterChange, 1000);
  EXPECT_GT(solvedFromNamedPlaces, 1000);
}

// The full solve of the network as it stands, when it gives every point an
// earliest value within its upper bound. Empty ranges are left aside: the
// manager looks for them before it solves.
std::optional<std::vector<velt::Time>> fullSolve(const velt::VeltNetwork& network) {
  velt::DifferenceGraph graph;
  network.buildEarliestGraph(graph, true);
  velt::EarliestTimeSolver solver(graph);
  solver.init();
  // Lower bounds enter as sources between init() and start(), so that the solve begins from them.
  network.forEachLowerBound([&solver](std::int32_t point, velt::Time bound) { solver.addSource(point, bound); });
  if (!solver.start() || solver.unreachedCount() > 0) return std::nullopt;
  // Upper bounds are tested after the solve: an earliest value is the least that lower bounds and
  // lags permit, so one above its bound cannot be brought down.
  for (const std::int32_t point : network.pointsBoundedAbove()) {
    if (solver.value(point) > network.upperBound(point)) return std::nullopt;
  }
  // Copied out because the solver and its values end with this function.
  return std::vector<velt::Time>(solver.values().begin(), solver.values().end());
}

TEST(VeltIncremental, EveryChangeOfASolvableNetworkIsTakenInWithoutAFullSolve) {
  int takenIn = 0;
  for (std::uint64_t seed = 1; seed <= 400; ++seed) {
    RandomChanges changes(seed);
    velt::VeltNetwork network;
    // The solver is built on the network, so the network is declared first and outlives it.
    velt::IncrementalEarliestTimes incremental(network);
    NetworkTarget target(network, incremental);
    changes.build(target);
    std::optional<std::vector<velt::Time>> values = fullSolve(network);
    // The incremental solver updates the values it adopted where they lie.
    std::vector<velt::Time> adopted;
    const auto adopt = [&] {
      // A copy separate from values, which is replaced by a new full solve in each batch; the
      // solver's own results must not be overwritten by the ones they are checked against.
      adopted = *values;
      incremental.adopt(adopted);
    };
    if (values) adopt();
    for (int batch = 0; batch < 25; ++batch) {
      Target* const targets[] = {&target};
      const int count = static_cast<int>(1 + (seed + static_cast<std::uint64_t>(batch)) % 3);
      for (int i = 0; i < count; ++i) changes.change(targets);
      // Read before update(), which may itself change whether values are held.
      const bool held = incremental.holdsValues();
      const bool updated = incremental.update();
      values = fullSolve(network);
      const std::string where = "seed " + std::to_string(seed) + " batch " + std::to_string(batch);
      // update() must succeed exactly when it had values to start from and the changed network is
      // still solvable. Falling back on a full solve without need fails here, as does accepting a
      // network that has no solution.
      ASSERT_EQ(updated, held && values.has_value()) << where;
      if (updated) {
        for (std::int32_t point = 0; point < network.pointCount(); ++point) {
          ASSERT_EQ(incremental.value(point), (*values)[point]) << where << " point " << point;
        }
        ++takenIn;
      }
      // Once the network is solvable again, adopting the full solve gives the next batch values to
      // update.
      if (!updated && values) adopt();
      if (!values) incremental.forget();
    }
  }
  // Guards against the test passing because nearly all batches went unsolved or began without held
  // values.
  EXPECT_GT(takenIn, 2000);
}

}  // namespace
