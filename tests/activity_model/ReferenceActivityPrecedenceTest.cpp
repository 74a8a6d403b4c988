// The precedence queries: each named query answers its own family and
// variant, hands back delays and modes by replacing the caller's lists, and
// keeps answers exactly as they were stated.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ReferenceActivity.h"
#include "activity_model/RawCollValues.h"
#include "support/PlainObject.h"

namespace {

using QueryCall = std::function<ORXListValORXBaseUnknown_var(VKTITimedPrecedence&, ORXRawColldouble&, ORXRawCollint&)>;

// One row pairs a query method with the family and variant it has to answer for, so a test can
// state an answer by number and read it back by name.
struct NamedQuery {
  const char* name;
  PrecedenceFamily family;
  int variant;
  // True where the lambda hands the delays list to the query. Where it is false the query never
  // sees the list, so the caller's contents must come back unchanged.
  bool fillsDelays;
  // Kept apart from fillsDelays because the two can differ: DelayPredecessorList3 takes delays but
  // no modes.
  bool fillsModes;
  // Gives the queries one signature whatever lists they take; a lambda leaves its parameter
  // unnamed where the query has no use for that list.
  QueryCall call;
};

using P = VKTITimedPrecedence;
using D = ORXRawColldouble;
using M = ORXRawCollint;
constexpr PrecedenceFamily kPredecessor = PrecedenceFamily::Predecessor;
constexpr PrecedenceFamily kStartStart = PrecedenceFamily::StartStart;
constexpr PrecedenceFamily kEndEnd = PrecedenceFamily::EndEnd;
constexpr PrecedenceFamily kDelay = PrecedenceFamily::DelayPredecessor;

// The table is built on the first call and lives until the program ends, so references to its rows
// stay valid. A query added to the interface needs a row here to be covered by the tests that walk
// the table. Row positions also serve as test data: the first test derives the delay and mode of
// an entry from them.
const std::vector<NamedQuery>& NamedQueries() {
  static const std::vector<NamedQuery> queries = {
      {"PredecessorList1", kPredecessor, 1, false, false, [](P& p, D&, M&) { return p.GetPredecessorList1(); }},
      {"PredecessorList2", kPredecessor, 2, false, false, [](P& p, D&, M&) { return p.GetPredecessorList2(); }},
      {"PredecessorList3", kPredecessor, 3, false, false, [](P& p, D&, M&) { return p.GetPredecessorList3(); }},
      {"PredecessorList4", kPredecessor, 4, false, false, [](P& p, D&, M&) { return p.GetPredecessorList4(); }},
      {"StartStartList1", kStartStart, 1, true, true, [](P& p, D& d, M& m) { return p.GetStartStartList1(d, m); }},
      {"StartStartList2", kStartStart, 2, true, true, [](P& p, D& d, M& m) { return p.GetStartStartList2(d, m); }},
      {"StartStartList3", kStartStart, 3, true, true, [](P& p, D& d, M& m) { return p.GetStartStartList3(d, m); }},
      {"StartStartList4", kStartStart, 4, false, false, [](P& p, D&, M&) { return p.GetStartStartList4(); }},
      {"StartStartList5", kStartStart, 5, true, true, [](P& p, D& d, M& m) { return p.GetStartStartList5(d, m); }},
      {"StartStartList6", kStartStart, 6, true, true, [](P& p, D& d, M& m) { return p.GetStartStartList6(d, m); }},
      {"StartStartList7", kStartStart, 7, true, true, [](P& p, D& d, M& m) { return p.GetStartStartList7(d, m); }},
      {"EndEndList1", kEndEnd, 1, true, true, [](P& p, D& d, M& m) { return p.GetEndEndList1(d, m); }},
      {"EndEndList2", kEndEnd, 2, true, true, [](P& p, D& d, M& m) { return p.GetEndEndList2(d, m); }},
      {"EndEndList3", kEndEnd, 3, true, true, [](P& p, D& d, M& m) { return p.GetEndEndList3(d, m); }},
      {"EndEndList4", kEndEnd, 4, false, false, [](P& p, D&, M&) { return p.GetEndEndList4(); }},
      {"EndEndList5", kEndEnd, 5, true, true, [](P& p, D& d, M& m) { return p.GetEndEndList5(d, m); }},
      {"EndEndList6", kEndEnd, 6, true, true, [](P& p, D& d, M& m) { return p.GetEndEndList6(d, m); }},
      {"EndEndList7", kEndEnd, 7, true, true, [](P& p, D& d, M& m) { return p.GetEndEndList7(d, m); }},
      {"DelayPredecessorList1", kDelay, 1, true, true,
       [](P& p, D& d, M& m) { return p.GetDelayPredecessorList1(d, m); }},
      {"DelayPredecessorList2", kDelay, 2, true, true,
       [](P& p, D& d, M& m) { return p.GetDelayPredecessorList2(d, m); }},
      {"DelayPredecessorList3", kDelay, 3, true, false, [](P& p, D& d, M&) { return p.GetDelayPredecessorList3(d); }},
      {"DelayPredecessorList4", kDelay, 4, true, true,
       [](P& p, D& d, M& m) { return p.GetDelayPredecessorList4(d, m); }},
      {"DelayPredecessorList5", kDelay, 5, true, true,
       [](P& p, D& d, M& m) { return p.GetDelayPredecessorList5(d, m); }},
  };
  return queries;
}

// All 23 answers are stated on one owner before the first query is asked. A query wired to the
// wrong family or variant would therefore hand back the object of another row instead of an empty
// list.
TEST(ReferenceActivityPrecedence, EachNamedQueryAnswersItsOwnFamilyAndVariant) {
  ReferenceActivity_var owner = ReferenceActivity::Create("Owner");
  std::vector<ReferenceActivity_var> related;
  for (std::size_t row = 0; row < NamedQueries().size(); ++row) {
    const NamedQuery& query = NamedQueries()[row];
    related.push_back(ReferenceActivity::Create(query.name));
    // The row number makes delay and mode unique: StartStartList1 is row 4 and gets 4.25 and 4.
    // Quarters are exact in binary, so the values can be compared for equality later.
    owner->AddPrecedence(query.family, query.variant, related.back(), static_cast<double>(row) + 0.25,
                         static_cast<int>(row));
  }

  for (std::size_t row = 0; row < NamedQueries().size(); ++row) {
    const NamedQuery& query = NamedQueries()[row];
    SCOPED_TRACE(query.name);
    ORXRawColldouble delays;
    ORXRawCollint modes;
    // The -1 entries serve both ways: a query that fills a list must remove them, and a query that
    // does not take the list must leave them there.
    delays.Append(-1.0);
    modes.Append(-1);
    const ORXListValORXBaseUnknown_var answer = query.call(*owner, delays, modes);
    ASSERT_EQ(answer.Size(), 1);
    // The list counts from 1, the vector of related activities from 0.
    EXPECT_EQ(ORXComCmp(answer[1], related[row]), 1);
    const std::vector<double> untouchedDelays{-1.0};
    const std::vector<int> untouchedModes{-1};
    // PredecessorList1, row 0, leaves {-1.0} in place, while StartStartList1 turns it into {4.25}.
    // DelayPredecessorList3, row 20, gives {20.25} here and still leaves {-1} in the modes below.
    EXPECT_EQ(Values(delays),
              query.fillsDelays ? std::vector<double>{static_cast<double>(row) + 0.25} : untouchedDelays);
    EXPECT_EQ(Values(modes), query.fillsModes ? std::vector<int>{static_cast<int>(row)} : untouchedModes);
  }
}

// The answer is stated as a whole because its lengths differ: two related objects, two delays, one
// mode. The query must hand back the single mode without padding it to the number of entries.
TEST(ReferenceActivityPrecedence, QueriesReplaceTheCallersListsAndKeepUnevenLengths) {
  ReferenceActivity_var owner = ReferenceActivity::Create("Owner");
  ReferenceActivity_var first = ReferenceActivity::Create("First");
  ReferenceActivity_var second = ReferenceActivity::Create("Second");
  PrecedenceQuery stated;
  stated.related.Append(ORXBaseUnknown_var(first.Get()));
  stated.related.Append(ORXBaseUnknown_var(second.Get()));
  stated.delays = {2.0, 3.0};
  stated.modes = {1};
  owner->SetPrecedenceQuery(PrecedenceFamily::StartStart, 1, stated);

  ORXRawColldouble delays;
  ORXRawCollint modes;
  // Three left-over values are more than either stated list holds. A query that overwrote by
  // position would end with {2.0, 3.0, 9.0} instead of {2.0, 3.0}.
  for (int leftOver = 0; leftOver < 3; ++leftOver) {
    delays.Append(9.0);
    modes.Append(9);
  }
  // Asked twice: the second answer replaces the first, it does not add to it.
  owner->GetStartStartList1(delays, modes);
  const ORXListValORXBaseUnknown_var answer = owner->GetStartStartList1(delays, modes);

  ASSERT_EQ(answer.Size(), 2);
  EXPECT_EQ(ORXComCmp(answer[1], first), 1);
  EXPECT_EQ(ORXComCmp(answer[2], second), 1);
  EXPECT_EQ(Values(delays), (std::vector<double>{2.0, 3.0}));
  EXPECT_EQ(Values(modes), (std::vector<int>{1}));
}

// Having no answer is still an answer: the lists are emptied, so a caller that reuses its lists
// does not take values of an earlier query for this one.
TEST(ReferenceActivityPrecedence, AQueryWithNothingStatedEmptiesTheCallersLists) {
  ReferenceActivity_var owner = ReferenceActivity::Create("Owner");
  ORXRawColldouble delays;
  ORXRawCollint modes;
  delays.Append(4.0);
  modes.Append(2);
  EXPECT_EQ(owner->GetEndEndList6(delays, modes).Size(), 0);
  EXPECT_EQ(delays.Size(), 0);
  EXPECT_EQ(modes.Size(), 0);
}

// Reading and stating treat a bad variant differently. The numbered queries return an empty list,
// while AddPrecedence and SetPrecedenceQuery throw std::out_of_range. The numbers tried lie just
// outside the ranges in the table, which run to 4 for predecessors, 7 for start-start and end-end
// and 5 for delay predecessors.
TEST(ReferenceActivityPrecedence, VariantsOutsideTheFamilyAnswerNothing) {
  ReferenceActivity_var owner = ReferenceActivity::Create("Owner");
  ORXRawColldouble delays;
  ORXRawCollint modes;
  delays.Append(4.0);
  modes.Append(2);
  EXPECT_EQ(owner->GetPredecessorList(0).Size(), 0);
  EXPECT_EQ(owner->GetPredecessorList(5).Size(), 0);
  // The numbered form takes the lists by pointer, and null is accepted for a caller that wants no
  // delays or modes.
  EXPECT_EQ(owner->GetStartStartList(8, nullptr, nullptr).Size(), 0);
  // The variant is out of range, yet the left-over 4.0 and 2 must still be cleared from the lists.
  EXPECT_EQ(owner->GetDelayPredecessorList(6, &delays, &modes).Size(), 0);
  EXPECT_EQ(delays.Size(), 0);
  EXPECT_EQ(modes.Size(), 0);

  ReferenceActivity_var other = ReferenceActivity::Create("Other");
  EXPECT_THROW(owner->AddPrecedence(PrecedenceFamily::Predecessor, 5, other), std::out_of_range);
  EXPECT_THROW(owner->SetPrecedenceQuery(PrecedenceFamily::EndEnd, 0, {}), std::out_of_range);
}

// The owner does not filter what it is given. Whoever reads the answer has to cope with entries
// that are null or do not offer the activity interface.
TEST(ReferenceActivityPrecedence, AnswersKeepObjectsThatAreNoActivityAndNullEntries) {
  ReferenceActivity_var owner = ReferenceActivity::Create("Owner");
  ReferenceActivity_var activity = ReferenceActivity::Create("Activity");
  ORXBaseUnknown_var plain = PlainObject();
  owner->AddPrecedence(PrecedenceFamily::Predecessor, 2, plain);
  owner->AddPrecedence(PrecedenceFamily::Predecessor, 2, nullptr);
  owner->AddPrecedence(PrecedenceFamily::Predecessor, 2, activity);

  const ORXListValORXBaseUnknown_var answer = owner->GetPredecessorList2();
  ASSERT_EQ(answer.Size(), 3);
  EXPECT_EQ(answer[1].Get(), plain.Get());
  // Building the activity handle from the entry asks the object for that interface; the plain
  // object has none, so the handle is null although the entry is not.
  EXPECT_TRUE(VKTITimedActivity_var(answer[1]).IsNull());
  // The null entry keeps its position, which is why the activity is found at 3 and not at 2.
  EXPECT_TRUE(answer[2].IsNull());
  EXPECT_EQ(ORXComCmp(answer[3], activity), 1);
}

TEST(ReferenceActivityPrecedence, ClearRelationsEmptiesEveryAnswer) {
  ReferenceActivity_var owner = ReferenceActivity::Create("Owner");
  ReferenceActivity_var other = ReferenceActivity::Create("Other");
  owner->AddPrecedence(PrecedenceFamily::Predecessor, 1, other);
  owner->AddPrecedence(PrecedenceFamily::DelayPredecessor, 5, other, 1.0, 1);
  ORXListValORXBaseUnknown_var listB;
  listB.Append(ORXBaseUnknown_var(other.Get()));
  // The list is moved in so that the local variable does not go on holding a reference to `other`,
  // which would disturb the count checked at the end.
  owner->SetActivityListB(std::move(listB));

  owner->ClearRelations();

  EXPECT_EQ(owner->GetPredecessorList1().Size(), 0);
  EXPECT_EQ(owner->GetDelayPredecessorList(5, nullptr, nullptr).Size(), 0);
  EXPECT_EQ(owner->GetActivityListB().Size(), 0);
  // The remaining reference is the local handle; both precedence entries and the activity list
  // have let go of theirs.
  EXPECT_EQ(other->ReferenceCountForTests(), 1u);
}

// What linking reads in place of the queries must be what the queries
// answer: the same entries, delays and modes for every query, nothing for a
// query never stated, and beside each entry the link slot of the reference
// activity it is (none for other objects and null entries).
TEST(ReferenceActivityPrecedence, AnswersHandedOverAreWhatTheQueriesAnswer) {
  ReferenceActivity_var owner = ReferenceActivity::Create("Owner");
  ReferenceActivity_var first = ReferenceActivity::Create("First");
  ReferenceActivity_var second = ReferenceActivity::Create("Second");
  ORXBaseUnknown_var plain = PlainObject();
  // The four entries cover the slot cases: `first` and the owner itself have a link slot to
  // report, the plain object and the null entry have none.
  owner->AddPrecedence(PrecedenceFamily::Predecessor, 3, first);
  owner->AddPrecedence(PrecedenceFamily::Predecessor, 3, plain);
  owner->AddPrecedence(PrecedenceFamily::Predecessor, 3, nullptr);
  owner->AddPrecedence(PrecedenceFamily::Predecessor, 3, owner);
  PrecedenceQuery uneven;
  uneven.related.Append(ORXBaseUnknown_var(second.Get()));
  uneven.related.Append(ORXBaseUnknown_var(first.Get()));
  // Two related objects with one delay and three modes: one list is shorter than the entries and
  // the other longer, so neither count can be derived from relatedCount.
  uneven.delays = {2.0};
  uneven.modes = {1, 2, 3};
  owner->SetPrecedenceQuery(PrecedenceFamily::EndEnd, 6, uneven);
  // An answer without related objects still counts as stated. Its mode 1 cannot be seen through
  // GetDelayPredecessorList3, which takes delays only, so the modes of this row are not compared
  // below.
  owner->SetPrecedenceQuery(PrecedenceFamily::DelayPredecessor, 3, {{}, {4.0}, {1}});

  VKTITimedRelations_var relations = owner.Get();
  ASSERT_FALSE(relations.IsNull());
  // The caller provides the room, MaximumAnswers elements; the returned count tells how many of
  // them are filled.
  VKTPrecedenceAnswer answers[VKTITimedRelations::MaximumAnswers];
  const int count = relations->GetPrecedenceAnswers(answers);
  // One for each query stated above: Predecessor 3, EndEnd 6 and DelayPredecessor 3.
  EXPECT_EQ(count, 3);

  for (const NamedQuery& query : NamedQueries()) {
    SCOPED_TRACE(query.name);
    const VKTPrecedenceAnswer* handed = nullptr;
    for (int index = 0; index < count; ++index) {
      // Looking the answer up by family and variant avoids assuming an order among the answers.
      if (answers[index].family == query.family && answers[index].variant == query.variant) handed = &answers[index];
    }
    ORXRawColldouble delays;
    ORXRawCollint modes;
    const ORXListValORXBaseUnknown_var asked = query.call(*owner, delays, modes);
    // This branch covers the 20 rows never stated: where nothing was handed over, the query must
    // come back empty as well.
    if (handed == nullptr) {
      EXPECT_EQ(asked.Size(), 0);
      EXPECT_EQ(delays.Size() + modes.Size(), 0);
      continue;
    }
    ASSERT_EQ(handed->relatedCount, asked.Size());
    for (int index = 0; index < handed->relatedCount; ++index) {
      // Handed-over arrays count from 0 and lists from 1, hence the shifted index.
      EXPECT_EQ(handed->related[index].object, asked[index + 1].Get());
      // The conversion gives null for the plain object and for the null entry, and a null slot is
      // expected for both.
      ReferenceActivity_var model = asked[index + 1];
      EXPECT_EQ(handed->related[index].slot, model.IsNull() ? nullptr : &model->GetLinkSlot());
    }
    if (query.fillsDelays) {
      // Building the vector from pointer and count compares the length too: EndEnd 6 must give
      // exactly {2.0}, although it has two related objects.
      EXPECT_EQ(std::vector<double>(handed->delays, handed->delays + handed->delayCount), Values(delays));
    }
    if (query.fillsModes) {
      EXPECT_EQ(std::vector<int>(handed->modes, handed->modes + handed->modeCount), Values(modes));
    }
  }

  // This also drops the entry by which the owner refers to itself.
  owner->ClearRelations();
  EXPECT_EQ(relations->GetPrecedenceAnswers(answers), 0);
}

// Answers of every length keep their entries, delays and modes in order and
// hold one reference per entry, whichever way the entries were added.
TEST(ReferenceActivityPrecedence, AnswersOfAnyLengthKeepOrderAndOneReferencePerEntry) {
  for (int length : {1, 2, 3, 4, 5, 9, 40}) {
    SCOPED_TRACE(testing::Message() << length << " entries");
    ReferenceActivity_var owner = ReferenceActivity::Create("Owner");
    std::vector<ReferenceActivity_var> related;
    for (int index = 0; index < length; ++index)
      related.push_back(ReferenceActivity::Create("R" + std::to_string(index)));
    // Room for 4 is reserved only where more entries follow, so lengths 5, 9 and 40 have to grow
    // past it: a reservation is not a limit.
    if (length > 4) owner->ReservePrecedences(PrecedenceFamily::StartStart, 2, 4);
    for (int index = 0; index < length; ++index) {
      // Handle and reference calls alternate within one answer. With length 5, entries 0, 2 and 4
      // go in by handle and 1 and 3 by reference, and the order must not depend on the route.
      if (index % 2 == 0)
        owner->AddPrecedence(PrecedenceFamily::StartStart, 2, related[index], index + 0.5, index);
      else
        owner->AddReferencePrecedence(PrecedenceFamily::StartStart, 2, *related[index], index + 0.5, index);
    }

    ORXRawColldouble delays;
    ORXRawCollint modes;
    const ORXListValORXBaseUnknown_var answer = owner->GetStartStartList2(delays, modes);
    VKTITimedRelations_var relations = owner.Get();
    VKTPrecedenceAnswer answers[VKTITimedRelations::MaximumAnswers];
    ASSERT_EQ(relations->GetPrecedenceAnswers(answers), 1);
    ASSERT_EQ(answer.Size(), length);
    ASSERT_EQ(delays.Size(), length);
    ASSERT_EQ(modes.Size(), length);
    ASSERT_EQ(answers[0].relatedCount, length);
    for (int index = 0; index < length; ++index) {
      EXPECT_EQ(answer[index + 1].Get(), static_cast<ORXBaseUnknown*>(related[index].Get()));
      EXPECT_EQ(answers[0].related[index].slot, &related[index]->GetLinkSlot());
      EXPECT_EQ(delays[index + 1], index + 0.5);
      EXPECT_EQ(modes[index + 1], index);
      EXPECT_EQ(answers[0].delays[index], index + 0.5);
      EXPECT_EQ(answers[0].modes[index], index);
      // Ours, the owner's entry and the answer's handle.
      EXPECT_EQ(related[index]->ReferenceCountForTests(), 3u);
    }
    owner->ClearRelations();
    // Down from 3: the owner's entry is gone, while `related` and the list in `answer` still hold
    // theirs. The raw pointers in `answers` do not count.
    EXPECT_EQ(related.back()->ReferenceCountForTests(), 2u);
  }
}

// An activity that notes its name in `log` when it dies.
class NotedActivity : public ReferenceActivity {
 public:
  // The base class is initialised before the members, so it receives `name` while the string is
  // still intact; only afterwards is it moved into `_name`.
  NotedActivity(std::string name, std::vector<std::string>& log)
      : ReferenceActivity(name), _name(std::move(name)), _log(log) {}

 protected:
  // Being protected, the destructor cannot be reached by a delete from a test; the object dies
  // when its last reference is released.
  ~NotedActivity() override { _log.push_back(_name); }

 private:
  std::string _name;
  // Held by reference, so the vector must outlive the activity. The test below declares it before
  // the owner for that reason.
  std::vector<std::string>& _log;
};

// Release goes query by query, in the order the queries were first stated, and by entry within a
// query. "fifth" was added last but belongs to EndEnd 3, so it goes before "third" and "fourth".
TEST(ReferenceActivityPrecedence, AnswersAreReleasedInTheOrderTheyWereGiven) {
  std::vector<std::string> released;
  ReferenceActivity_var owner = ReferenceActivity::Create("Owner");
  const auto addNoted = [&](PrecedenceFamily family, int variant, const char* name) {
    auto* noted = new NotedActivity(name, released);
    owner->AddPrecedence(family, variant, noted);
    // Gives up the reference that came with `new`, leaving the owner's entry as the last one.
    // Without this the objects would survive ClearRelations and nothing would be noted.
    noted->Release();
  };
  addNoted(PrecedenceFamily::EndEnd, 3, "first");
  addNoted(PrecedenceFamily::EndEnd, 3, "second");
  addNoted(PrecedenceFamily::Predecessor, 1, "third");
  addNoted(PrecedenceFamily::DelayPredecessor, 2, "fourth");
  addNoted(PrecedenceFamily::EndEnd, 3, "fifth");

  owner->ClearRelations();
  EXPECT_EQ(released, (std::vector<std::string>{"first", "second", "fifth", "third", "fourth"}));
}

// The interface is asked for anew after each switch, since a handle obtained earlier would not
// show the change. Relations need both switches on; precedences do not depend on the relations
// switch.
TEST(ReferenceActivityPrecedence, RelationsAreOfferedOnlyBesideThePrecedences) {
  ReferenceActivity_var activity = ReferenceActivity::Create("Activity");
  // Cast as the library casts: from the activity interface, by query.
  const VKTITimedActivity_var asActivity(activity.Get());
  EXPECT_FALSE(VKTITimedRelations_var(asActivity).IsNull());
  activity->SetOffersRelations(false);
  EXPECT_TRUE(VKTITimedRelations_var(asActivity).IsNull());
  EXPECT_FALSE(VKTITimedPrecedence_var(asActivity).IsNull());
  // Relations are switched back on first, so that the null below can come only from the missing
  // precedences.
  activity->SetOffersRelations(true);
  activity->SetOffersPrecedence(false);
  EXPECT_TRUE(VKTITimedRelations_var(asActivity).IsNull());
}

}  // namespace
