// Lists of pointers and of values, and the pointer table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "ORXHashObject.h"
#include "ORXRawColl.h"
#include "ORXRawCollPV.h"
#include "ORXSmallBlocks.h"

namespace {

// Ten distinct pointers, named by their index, and lists built of them.
class RawCollPVTest : public testing::Test {
 protected:
  // The index must be 0 to 9, since nothing here checks it. The addresses stay valid for the whole
  // test because the slots belong to the fixture.
  void* Pointer(int index) { return &_slots[static_cast<std::size_t>(index)]; }

  // Position p of the result holds the pointer for indices[p - 1], as list positions start at 1.
  ORXRawCollPV ListOf(const std::vector<int>& indices) {
    ORXRawCollPV list;
    for (const int index : indices) list.Append(Pointer(index));
    return list;
  }

  // Copies the list in order through its iterators, so that a whole list can be compared with
  // PointersOf in one expectation.
  std::vector<void*> Contents(const ORXRawCollPV& list) { return {list.begin(), list.end()}; }
  std::vector<void*> PointersOf(const std::vector<int>& indices) {
    std::vector<void*> pointers;
    for (const int index : indices) pointers.push_back(Pointer(index));
    return pointers;
  }

  // Only the addresses of these ints matter; their values are never read.
  std::array<int, 10> _slots{};
};

TEST_F(RawCollPVTest, PositionsRunFromOneToSize) {
  ORXRawCollPV list = ListOf({1, 2, 3});
  EXPECT_EQ(list[1], Pointer(1));
  EXPECT_EQ(list[3], Pointer(3));
  // With three entries, 0 and 4 are the nearest positions outside the range, and reading there
  // gives null.
  for (const int outside : {0, -1, 4, 100}) EXPECT_EQ(list[outside], nullptr) << outside;

  list.Set(2, Pointer(9));
  // Writes outside the range are dropped: neither 0 nor 4 stores slot 8 or makes the list longer,
  // so only the write to position 2 shows below.
  list.Set(0, Pointer(8));
  list.Set(4, Pointer(8));
  EXPECT_EQ(Contents(list), PointersOf({1, 9, 3}));
}

TEST_F(RawCollPVTest, InsertAtPlacesBeforeAPositionAndAppendsOutsideTheRange) {
  struct Case {
    int position;
    std::vector<int> expected;
  };
  // Position 4 is one past the end of a list of three, so there "before the position" and "append"
  // mean the same. The last three cases are truly outside the range.
  const Case cases[] = {
      {1, {9, 1, 2, 3}}, {2, {1, 9, 2, 3}},  {3, {1, 2, 9, 3}},  {4, {1, 2, 3, 9}},
      {0, {1, 2, 3, 9}}, {-3, {1, 2, 3, 9}}, {42, {1, 2, 3, 9}},
  };
  for (const Case& c : cases) {
    // Built anew for each case, because InsertAt changes the list.
    ORXRawCollPV list = ListOf({1, 2, 3});
    list.InsertAt(c.position, Pointer(9));
    EXPECT_EQ(Contents(list), PointersOf(c.expected)) << "position " << c.position;
  }
}

TEST_F(RawCollPVTest, LocateAndRemovalsFindTheFirstOccurrence) {
  ORXRawCollPV list = ListOf({1, 2, 1, 3});
  EXPECT_EQ(list.Locate(Pointer(1)), 1);
  EXPECT_EQ(list.Locate(Pointer(3)), 4);
  // Positions start at 1, which leaves 0 free to mean "not found"; a null that was never stored is
  // answered the same way.
  EXPECT_EQ(list.Locate(Pointer(7)), 0);
  EXPECT_EQ(list.Locate(nullptr), 0);

  EXPECT_EQ(list.RemoveValue(Pointer(7)), 0);
  // RemoveValue returns the position it removed from. Taking slot 1 out of {1, 2, 1, 3} gives 1
  // and moves the rest down, so the second occurrence is then found at 2 instead of 3.
  EXPECT_EQ(list.RemoveValue(Pointer(1)), 1);
  EXPECT_EQ(Contents(list), PointersOf({2, 1, 3}));
  EXPECT_EQ(list.RemoveValue(Pointer(1)), 2);
  EXPECT_EQ(Contents(list), PointersOf({2, 3}));
}

TEST_F(RawCollPVTest, RemovePositionOutsideTheRangeChangesNothing) {
  ORXRawCollPV list = ListOf({1, 2, 3});
  for (const int outside : {0, -1, 4}) EXPECT_EQ(list.RemovePosition(outside), 0) << outside;
  EXPECT_EQ(Contents(list), PointersOf({1, 2, 3}));
  // Removal returns 1 on success and 0 otherwise, not a position. The last entry goes first, then
  // the first one: {1, 2, 3} becomes {1, 2}, then {2}.
  EXPECT_EQ(list.RemovePosition(3), 1);
  EXPECT_EQ(list.RemovePosition(1), 1);
  EXPECT_EQ(Contents(list), PointersOf({2}));
}

TEST_F(RawCollPVTest, AppendingAListAppendsItsContentsEvenWhenItIsItself) {
  ORXRawCollPV list = ListOf({1, 2});
  list.Append(ListOf({3}));
  // Source and target are the same list, so its size changes during the append. Only the three
  // entries present at the start may be copied; reading up to the growing size would never end.
  list.Append(list);
  EXPECT_EQ(Contents(list), PointersOf({1, 2, 3, 1, 2, 3}));
}

// Random appends, inserts, removals, clears and copies, checked after each
// step against a plain vector: positions, sizes, and copies that stay
// independent of the list they came from while either one grows.
TEST_F(RawCollPVTest, EditsMatchAPlainVectorThroughGrowthAndCopies) {
  // The fixed seed gives the same steps on each run, so a failing step number can be reproduced.
  std::mt19937 generator(2024);
  ORXRawCollPV list;
  // This list takes only the appends and some of the removals. Inserts and clears pass it by, so
  // its size drifts away from that of the pointer list.
  ORXRawColldouble values;
  std::vector<void*> expected;
  std::vector<double> expectedValues;
  for (int step = 0; step < 3000; ++step) {
    const auto choice = generator() % 100;
    void* pointer = Pointer(static_cast<int>(generator() % 10));
    // Ranges from 1 to size + 1, so an insert can also land at the very end.
    const int position = 1 + static_cast<int>(generator() % (expected.size() + 1));
    if (choice < 50) {
      list.Append(pointer);
      values.Append(step * 0.5);
      expected.push_back(pointer);
      expectedValues.push_back(step * 0.5);
    } else if (choice < 70) {
      list.InsertAt(position, pointer);
      // Turns the position counted from 1 into an index counted from 0: position 1 inserts at the
      // front, and size + 1 gives the end iterator.
      const std::size_t index = std::min<std::size_t>(position - 1, expected.size());
      expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(index), pointer);
    } else if (choice < 95 && !expected.empty()) {
      const int removed = 1 + static_cast<int>(generator() % expected.size());
      EXPECT_EQ(list.RemovePosition(removed), 1);
      expected.erase(expected.begin() + (removed - 1));
      // The position was drawn for the pointer list, and the value list may be shorter; a position
      // past its end is skipped in both the list and its reference.
      if (removed <= values.Size()) {
        values.RemovePosition(removed);
        expectedValues.erase(expectedValues.begin() + (removed - 1));
      }
    } else if (choice < 97) {
      // Reached for choices 95 and 96, and also for 70 to 94 when the list is empty and has
      // nothing to remove.
      list.RemoveAll();
      expected.clear();
    } else {
      const ORXRawCollPV copy = list;
      list.Append(pointer);
      // The reference gets the new pointer only after this check, so it still describes the list
      // as it was when copied. Storage shared with the copy would let the append show here.
      EXPECT_EQ(Contents(copy), std::vector<void*>(expected.begin(), expected.end()));
      expected.push_back(pointer);
    }
    ASSERT_EQ(Contents(list), expected) << "step " << step;
    ASSERT_EQ(values.Size(), static_cast<int>(expectedValues.size()));
  }
  for (int position = 1; position <= values.Size(); ++position)
    EXPECT_EQ(values[position], expectedValues[static_cast<std::size_t>(position - 1)]);
  EXPECT_EQ(values[0], 0.0);
  EXPECT_EQ(values[values.Size() + 1], 0.0);
}

// Lists of every small size share pooled blocks; each block goes back when
// its list grows out of it or dies, copies included.
TEST_F(RawCollPVTest, SmallBlocksAreAllGivenBackWhenTheListsDie) {
  // The count covers blocks of other lists too, so the test compares with this starting value and
  // not with zero.
  const std::size_t inUseBefore = ORXSmallBlocksInUse();
  {
    std::vector<ORXRawCollPV> lists(50);
    std::vector<ORXRawCollint> numbers(50);
    for (std::size_t index = 0; index < lists.size(); ++index) {
      // Sizes run from 0 to 11 and then repeat, which covers empty lists as well as growth one
      // entry at a time.
      for (std::size_t entry = 0; entry < index % 12; ++entry) {
        lists[index].Append(Pointer(static_cast<int>(entry % 10)));
        numbers[index].Append(static_cast<int>(entry));
      }
    }
    std::vector<ORXRawCollPV> copies = lists;
    EXPECT_GT(ORXSmallBlocksInUse(), inUseBefore);
    for (std::size_t index = 0; index < lists.size(); ++index) {
      EXPECT_EQ(Contents(copies[index]), Contents(lists[index]));
      const int size = numbers[index].Size();
      EXPECT_EQ(size, static_cast<int>(index % 12));
      // An empty list has no last entry to read. Otherwise the last position holds size - 1: a
      // list of 5 was filled with 0 to 4.
      if (size > 0) {
        EXPECT_EQ(numbers[index][size], size - 1);
      }
    }
  }
  // All three vectors were destroyed at the end of the block above, so whatever their lists held
  // must be back by now.
  EXPECT_EQ(ORXSmallBlocksInUse(), inUseBefore);
}

// Elements of the sort tests: a key to sort by and the original position.
struct Keyed {
  double key;
  int order;
};

// The sort passes the stored pointers themselves, not pointers to the list's slots as std::qsort
// would, so one cast reaches the element.
int CompareKeys(const void* a, const void* b) {
  const double left = static_cast<const Keyed*>(a)->key;
  const double right = static_cast<const Keyed*>(b)->key;
  return left < right ? -1 : (left > right ? 1 : 0);
}

// Equal within 0.5: not transitive, the way tolerant time comparisons are.
int CompareKeysTolerantly(const void* a, const void* b) {
  const double left = static_cast<const Keyed*>(a)->key;
  const double right = static_cast<const Keyed*>(b)->key;
  // Keys 0.0 and 0.3 count as equal, and so do 0.3 and 0.6, yet 0.0 sorts before 0.6.
  if (std::fabs(left - right) < 0.5) return 0;
  return left < right ? -1 : 1;
}

// Answers without regard to its arguments: the worst a comparator can do.
int CompareAtRandom(const void*, const void*) {
  // The generator lives across calls, so the same pair may get -1, 0 or 1 at different times.
  static std::minstd_rand generator(7);
  return static_cast<int>(generator() % 3) - 1;
}

std::vector<Keyed> RandomKeys(int count, int distinctKeys) {
  std::mt19937 generator(12345);
  std::uniform_int_distribution<int> key(0, distinctKeys - 1);
  std::vector<Keyed> elements;
  // Keys are multiples of 0.3, drawn from few distinct values so that many elements tie; `order`
  // records where each one started.
  for (int order = 0; order < count; ++order) elements.push_back({key(generator) * 0.3, order});
  return elements;
}

// The list keeps addresses into `elements`, so the vector must outlive the list and must not be
// resized or reordered meanwhile.
ORXRawCollPV ListOfElements(std::vector<Keyed>& elements) {
  ORXRawCollPV list;
  for (Keyed& element : elements) list.Append(&element);
  return list;
}

TEST(RawCollPVSortTest, SortsLikeAStableReferenceSort) {
  std::vector<Keyed> elements = RandomKeys(300, 20);
  ORXRawCollPV list = ListOfElements(elements);
  list.QuickSort(&CompareKeys);

  std::vector<const Keyed*> expected;
  for (const Keyed& element : elements) expected.push_back(&element);
  std::stable_sort(expected.begin(), expected.end(), [](const Keyed* a, const Keyed* b) { return a->key < b->key; });
  ASSERT_EQ(list.Size(), 300);
  for (int position = 1; position <= list.Size(); ++position) {
    // Compares pointers, not keys, so elements with equal keys must also keep their original
    // order.
    EXPECT_EQ(list[position], expected[static_cast<std::size_t>(position - 1)]) << position;
  }
}

TEST(RawCollPVSortTest, ComparatorsThatAreNoOrderingStillGiveAPermutation) {
  struct Case {
    const char* name;
    ORXRawCollPV::Compare compare;
  };
  const Case cases[] = {{"tolerant", &CompareKeysTolerantly}, {"random", &CompareAtRandom}};
  for (const Case& c : cases) {
    std::vector<Keyed> elements = RandomKeys(400, 40);
    ORXRawCollPV list = ListOfElements(elements);
    list.QuickSort(c.compare);

    std::vector<int> orders;
    for (void* element : list) orders.push_back(static_cast<Keyed*>(element)->order);
    // Sorting the original positions drops whatever order the comparator led to. The result equals
    // 0 to 399 only if each element is still there exactly once.
    std::sort(orders.begin(), orders.end());
    std::vector<int> everyOrder(elements.size());
    for (std::size_t index = 0; index < everyOrder.size(); ++index) {
      everyOrder[index] = static_cast<int>(index);
    }
    EXPECT_EQ(orders, everyOrder) << c.name;
  }
}

TEST(RawCollPVSortTest, NullComparatorLeavesTheListAlone) {
  // The keys are in descending order, so a sort by key would swap them and the check on position 1
  // would notice.
  std::vector<Keyed> elements = {{2.0, 0}, {1.0, 1}};
  ORXRawCollPV list = ListOfElements(elements);
  list.QuickSort(nullptr);
  EXPECT_EQ(list[1], &elements[0]);
}

template <class T>
class RawCollTest : public testing::Test {};
using RawCollValueTypes = testing::Types<double, int>;
// Runs each typed test once for double and once for int.
TYPED_TEST_SUITE(RawCollTest, RawCollValueTypes);

TYPED_TEST(RawCollTest, OutsideTheRangeReadsZeroAndChangesNothing) {
  ORXRawColl<TypeParam> values;
  values.Append(TypeParam(4));
  values.Append(TypeParam(5));
  // With two values stored, 3 is the first position past the end; the size check below shows that
  // Set did not append there.
  for (const int outside : {0, -1, 3}) {
    EXPECT_EQ(values[outside], TypeParam()) << outside;
    values.Set(outside, TypeParam(9));
    EXPECT_EQ(values.RemovePosition(outside), 0) << outside;
  }
  ASSERT_EQ(values.Size(), 2);
  EXPECT_EQ(values[1], TypeParam(4));
  EXPECT_EQ(values[2], TypeParam(5));
  EXPECT_EQ(values.RemovePosition(1), 1);
  EXPECT_EQ(values[1], TypeParam(5));
}

TEST(HashObjectTest, StoresReplacesAndRemovesByKey) {
  // All four ints are equal, so only their addresses can tell the keys apart.
  int keyA = 0;
  int keyB = 0;
  int valueA = 0;
  int valueB = 0;
  ORXHashObject table(4);
  EXPECT_EQ(table.Insert(&keyA, &valueA), 1);
  EXPECT_EQ(table.Insert(&keyB, &valueB), 1);
  // Replacing also returns 1, so the result does not tell a new key from a known one; the size of
  // 2 does.
  EXPECT_EQ(table.Insert(&keyA, &valueB), 1);
  EXPECT_EQ(table.Get(&keyA), &valueB);
  EXPECT_EQ(table.Size(), 2);

  EXPECT_EQ(table.Remove(&keyB), 1);
  EXPECT_EQ(table.Remove(&keyB), 0);
  EXPECT_EQ(table.Get(&keyB), nullptr);
  table.RemoveAll();
  EXPECT_EQ(table.Size(), 0);
  EXPECT_EQ(table.Get(&keyA), nullptr);
}

TEST(HashObjectTest, RefusesANullKey) {
  int value = 0;
  ORXHashObject table;
  EXPECT_EQ(table.Insert(nullptr, &value), 0);
  // Null is also the answer when an absent key is stored, so the size check is what proves the
  // refusal.
  EXPECT_EQ(table.InsertIfAbsent(nullptr, &value), nullptr);
  EXPECT_EQ(table.Size(), 0);
  EXPECT_EQ(table.Get(nullptr), nullptr);
}

TEST(HashObjectTest, ForEachVisitsEveryEntryOnce) {
  std::array<int, 3> keys{};
  std::array<int, 3> values{};
  ORXHashObject table;
  for (std::size_t index = 0; index < keys.size(); ++index) {
    table.Insert(&keys[index], &values[index]);
  }
  std::map<const void*, void*> visited;
  // The emplace fails on a key seen before, which catches repeats; the size check after it catches
  // entries that were skipped.
  table.ForEach(
      [&](const void* key, void* value) { EXPECT_TRUE(visited.emplace(key, value).second) << "a key visited twice"; });
  ASSERT_EQ(visited.size(), keys.size());
  for (std::size_t index = 0; index < keys.size(); ++index) {
    EXPECT_EQ(visited[&keys[index]], &values[index]);
  }
}

// Random inserts, inserts if absent, replacements and removals of keys that
// lie close together (so that they collide and form long runs), checked
// against a plain map after every step, through growth, a reservation,
// copies and moves.
TEST(HashObjectTest, AgreesWithAPlainMapThroughInsertsAndRemovals) {
  // One char per key puts neighbouring keys a single byte apart.
  std::vector<char> keys(4000);
  std::vector<int> values(16);
  std::mt19937 random(14);
  ORXHashObject table;
  std::map<const void*, void*> expected;
  // A failed ASSERT leaves only this lambda, not the test, so the steps go on after a mismatch.
  const auto agree = [&](const ORXHashObject& checked) {
    ASSERT_EQ(checked.Size(), static_cast<int>(expected.size()));
    for (std::size_t index = 0; index < keys.size(); index += 7) {
      const auto found = expected.find(&keys[index]);
      ASSERT_EQ(checked.Get(&keys[index]), found == expected.end() ? nullptr : found->second);
    }
    // Get answers null both for an absent key and for a stored null, so only this walk over the
    // entries tells the two apart.
    std::map<const void*, void*> visited;
    checked.ForEach([&](const void* key, void* value) { visited.emplace(key, value); });
    ASSERT_EQ(visited, expected);
  };
  for (int step = 0; step < 20000; ++step) {
    // The first half of the steps mostly inserts, the second mostly removes.
    const bool insert = random() % 100 < (step < 10000 ? 70u : 30u);
    const void* key = &keys[random() % keys.size()];
    if (insert) {
      // Some values are null: an insert-if-absent replaces those.
      void* value = random() % 8 == 0 ? nullptr : &values[random() % values.size()];
      const auto found = expected.find(key);
      // Read before the table changes, since InsertIfAbsent must return what the key held until
      // then.
      void* held = found == expected.end() ? nullptr : found->second;
      if (random() % 2 == 0) {
        EXPECT_EQ(table.Insert(key, value), 1);
        expected[key] = value;
      } else {
        const std::uint64_t stamp = table.Stamp();
        EXPECT_EQ(table.InsertIfAbsent(key, value), held);
        if (held == nullptr) expected[key] = value;
        // A held value must leave the stamp alone. Otherwise the stamp must change, even when a
        // null is stored over a null.
        EXPECT_EQ(table.Stamp() == stamp, held != nullptr) << "the stamp changes with the table";
      }
    } else {
      EXPECT_EQ(table.Remove(key), expected.erase(key) > 0 ? 1 : 0);
    }
    // Step 5000 is also a multiple of 1000, so the full comparison just below checks at once that
    // the entries survived the reservation.
    if (step == 5000) table.Reserve(table.Size() + static_cast<int>(keys.size()));
    if (step % 1000 == 0) {
      agree(table);
      ORXHashObject copy(table);
      agree(copy);
      ORXHashObject moved(std::move(copy));
      agree(moved);
      // The moved-from table must be empty and still answer lookups.
      EXPECT_EQ(copy.Size(), 0);
      EXPECT_EQ(copy.Get(key), nullptr);
    }
  }
  agree(table);
}

// A stamp seen once never comes back: neither after a change of the same
// table nor on another table, a copy, or a table built where one was.
TEST(HashObjectTest, StampsChangeWithEveryChangeAndAreNeverShared) {
  int key = 0;
  int value = 0;
  std::set<std::uint64_t> seen;
  // True only for a stamp no earlier call has seen, on whichever table; each call also records the
  // stamp.
  const auto isNew = [&](const ORXHashObject& table) { return seen.insert(table.Stamp()).second; };
  // The optional lets the table be destroyed and built again in the same storage later in the
  // test.
  std::optional<ORXHashObject> table(std::in_place, 4);
  EXPECT_TRUE(isNew(*table));
  const std::uint64_t unchanged = table->Stamp();
  EXPECT_EQ(table->Get(&key), nullptr);
  EXPECT_EQ(table->Stamp(), unchanged) << "a lookup changes nothing";
  table->Insert(&key, &value);
  EXPECT_TRUE(isNew(*table)) << "insert";
  table->Insert(&key, &key);
  EXPECT_TRUE(isNew(*table)) << "replace";
  const ORXHashObject copy(*table);
  EXPECT_TRUE(isNew(copy)) << "copy";
  table->Remove(&key);
  EXPECT_TRUE(isNew(*table)) << "remove";
  *table = copy;
  // The assigned table may keep neither its own earlier stamp nor the one of the copy it now
  // equals.
  EXPECT_TRUE(isNew(*table)) << "assignment";
  table->RemoveAll();
  EXPECT_TRUE(isNew(*table)) << "clear";
  table.reset();
  // The new table has the address and capacity argument of the first one, so a stamp taken from
  // the address, or a count restarted for each table, would repeat here.
  table.emplace(4);
  EXPECT_TRUE(isNew(*table)) << "a new table in the same place";
}

}  // namespace
