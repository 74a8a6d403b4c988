// Handles, interface casts, reference counts and object identity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "ORXHandle.h"
#include "ORXListValORXBaseUnknown_var.h"
#include "ORXSmallBlocks.h"

namespace {

// Pins down the reference counting of ORXHandle, of interface casts and of lists of handles, using
// a component that raises a flag when it is destroyed. The fixture creates the component and owns
// its first reference, so expected counts start at 1 and grow by one for each handle or list
// entry. A test that wants the handles to be sole owners gives that first reference up through
// DropCreationReference. Further tests cover null handles and the comparison of object identity.
class IGreeting : public virtual ORXBaseUnknown {
 public:
  static constexpr IID interfaceId{"IGreeting"};
  virtual int Greet() = 0;

 protected:
  ~IGreeting() override = default;
};

// An interface that no object of this file offers.
class IUnoffered : public virtual ORXBaseUnknown {
 public:
  static constexpr IID interfaceId{"IUnoffered"};

 protected:
  ~IUnoffered() override = default;
};

// A component that offers IGreeting and tells when it is destroyed.
class GreetingComponent : public IGreeting {
 public:
  // Keeps a reference to the caller's flag and writes to it in the destructor, so the flag must
  // outlive the component.
  explicit GreetingComponent(bool& destroyed) : _destroyed(destroyed) {}
  int Greet() override { return 7; }

 protected:
  ~GreetingComponent() override { _destroyed = true; }
  void* QueryOwnInterface(const IID& iid) override {
    if (iid == IGreeting::interfaceId) return static_cast<IGreeting*>(this);
    return ORXBaseUnknown::QueryOwnInterface(iid);
  }

 private:
  bool& _destroyed;
};

using IGreeting_var = ORXHandle<IGreeting>;
using IUnoffered_var = ORXHandle<IUnoffered>;

// A component created for the test, released when the test ends.
class HandleTest : public testing::Test {
 protected:
  ~HandleTest() override {
    // Null when the test has already given its reference up. The flag is still alive here, because
    // members are destroyed after this body has run.
    if (_component != nullptr) _component->Release();
  }
  // Gives up the test's own reference, leaving the handles as sole owners.
  void DropCreationReference() { std::exchange(_component, nullptr)->Release(); }

  // Declared before the component, which binds a reference to it while the fixture is being built.
  bool _destroyed = false;
  GreetingComponent* _component = new GreetingComponent(_destroyed);
};

TEST_F(HandleTest, ObjectDiesWithItsLastRelease) {
  _component->AddRef();
  // Release answers the references that remain: 1 from creation, 2 after AddRef, 1 again here.
  EXPECT_EQ(_component->Release(), 1u);
  EXPECT_FALSE(_destroyed);
  DropCreationReference();
  EXPECT_TRUE(_destroyed);
}

TEST_F(HandleTest, CopiesMovesAndAssignmentsKeepTheCountRight) {
  {
    IGreeting_var first(_component);
    EXPECT_EQ(_component->ReferenceCountForTests(), 2u);
    IGreeting_var copy(first);
    EXPECT_EQ(_component->ReferenceCountForTests(), 3u);
    // A move hands the reference over: the count stays at 3 and the source becomes null.
    IGreeting_var moved(std::move(copy));
    EXPECT_TRUE(copy.IsNull());
    EXPECT_EQ(_component->ReferenceCountForTests(), 3u);

    IGreeting_var assigned;
    assigned = first;
    EXPECT_EQ(_component->ReferenceCountForTests(), 4u);
    IGreeting_var& sameHandle = assigned;  // self-assignment on purpose, through a reference
    // The net change must be zero, so the count stays at 4.
    assigned = sameHandle;
    EXPECT_EQ(_component->ReferenceCountForTests(), 4u);
    // The target already holds this component. It gives up that reference and takes over the one
    // from the moved handle, so 4 becomes 3.
    assigned = std::move(moved);
    EXPECT_EQ(_component->ReferenceCountForTests(), 3u);
    assigned = nullptr;
    EXPECT_EQ(_component->ReferenceCountForTests(), 2u);

    // Leaves the handle named first as the only owner until the block ends.
    DropCreationReference();
    EXPECT_FALSE(_destroyed);
  }
  EXPECT_TRUE(_destroyed);
}

TEST_F(HandleTest, CastToAnOfferedInterfaceHoldsTheSameObject) {
  const ORXBaseUnknown_var base(static_cast<IGreeting*>(_component));
  const IGreeting_var greeting(base);
  ASSERT_FALSE(greeting.IsNull());
  EXPECT_EQ(greeting->Greet(), 7);
  EXPECT_EQ(ORXComCmp(greeting, base), 1);
  // Creation, base and greeting hold one reference each.
  EXPECT_EQ(_component->ReferenceCountForTests(), 3u);
}

TEST_F(HandleTest, FailedCastGivesNullAndTakesNoReference) {
  const ORXBaseUnknown_var base(static_cast<IGreeting*>(_component));
  IUnoffered_var unoffered(base);
  EXPECT_TRUE(unoffered.IsNull());
  IUnoffered_var reassigned;
  // Assigning a pointer of another interface type casts just as construction does, and a failed
  // cast leaves the handle null.
  reassigned = static_cast<IGreeting*>(_component);
  EXPECT_TRUE(reassigned.IsNull());
  EXPECT_EQ(_component->ReferenceCountForTests(), 2u);
}

TEST_F(HandleTest, QueryInterfaceRefusesUnofferedInterfacesAndNullOutputs) {
  // Starts as its own address, which is not null, so the check below proves that the failed query
  // cleared it.
  void* out = &out;
  EXPECT_EQ(_component->QueryInterface(IUnoffered::interfaceId, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(_component->QueryInterface(IGreeting::interfaceId, nullptr), E_INVALIDARG);
  EXPECT_EQ(_component->ReferenceCountForTests(), 1u);
}

TEST_F(HandleTest, ListOfHandlesHoldsOneReferencePerEntry) {
  {
    ORXListValORXBaseUnknown_var list;
    // The temporary handle dies with the statement, so only the list's own reference remains.
    list.Append(ORXBaseUnknown_var(static_cast<IGreeting*>(_component)));
    list.Append(ORXBaseUnknown_var(static_cast<IGreeting*>(_component)));
    const ORXListValORXBaseUnknown_var copy = list;
    // One from creation, two from the list and two from its copy.
    EXPECT_EQ(_component->ReferenceCountForTests(), 5u);
    // Positions run from 1 to 2 here; those just outside answer a null handle.
    EXPECT_TRUE(list[0].IsNull());
    EXPECT_TRUE(list[3].IsNull());
    list.RemoveAll();
    EXPECT_EQ(_component->ReferenceCountForTests(), 3u);
  }
  EXPECT_EQ(_component->ReferenceCountForTests(), 1u);
}

// Lists grown one entry at a time past the pooled block sizes, copied,
// moved and appended with one of their own entries, keep their entries in
// order and one reference per entry, and give every block back.
TEST_F(HandleTest, ListsOfEveryLengthKeepOrderCountsAndBlocks) {
  bool otherDestroyed = false;
  auto* other = new GreetingComponent(otherDestroyed);
  const ORXBaseUnknown_var first(static_cast<IGreeting*>(_component));
  const ORXBaseUnknown_var second(static_cast<IGreeting*>(other));
  // From here the handle named second keeps the other component alive, along with the list
  // entries.
  other->Release();
  const std::size_t blocksBefore = ORXSmallBlocksInUse();
  for (const int length : {1, 2, 5, 15, 16, 40}) {
    SCOPED_TRACE(length);
    ORXListValORXBaseUnknown_var list;
    std::vector<ORXBaseUnknown*> expected;
    // With five entries the pattern is first, second, first, list[1], first, so the first
    // component appears four times.
    for (int index = 0; index < length; ++index) {
      // Every fourth entry repeats the list's own first entry, some of them
      // while the list moves to a larger block.
      const ORXBaseUnknown_var& item = index % 4 == 3 ? list[1] : index % 2 == 0 ? first : second;
      // The pointer is noted before Append, because the item may refer to an entry inside the list
      // that Append is about to move.
      expected.push_back(item.Get());
      list.Append(item);
    }
    ORXListValORXBaseUnknown_var copy = list;
    ORXListValORXBaseUnknown_var moved = std::move(copy);
    EXPECT_EQ(copy.Size(), 0);
    ASSERT_EQ(moved.Size(), length);
    // The list counts from 1 and the vector from 0.
    for (int position = 1; position <= length; ++position)
      EXPECT_EQ(moved[position].Get(), expected[static_cast<std::size_t>(position - 1)]);
    std::vector<ORXBaseUnknown*> iterated;
    for (const ORXBaseUnknown_var& item : list) iterated.push_back(item.Get());
    EXPECT_EQ(iterated, expected);
    const auto firstCount = static_cast<std::uint32_t>(std::count(expected.begin(), expected.end(), first.Get()));
    // The 2 stands for the creation reference and the handle named first. List and moved each add
    // one reference per matching entry, while copy is empty; with five entries that is 2 + 2 * 4 =
    // 10.
    EXPECT_EQ(_component->ReferenceCountForTests(), 2 + 2 * firstCount);
    // Replaces the entries with equal ones: as many references are released as are taken.
    list = moved;
    EXPECT_EQ(_component->ReferenceCountForTests(), 2 + 2 * firstCount);
  }
  // The lists of each round die with the loop body, so no block may remain in use.
  EXPECT_EQ(ORXSmallBlocksInUse(), blocksBefore);
  EXPECT_EQ(_component->ReferenceCountForTests(), 2u);
  EXPECT_FALSE(otherDestroyed);
}

TEST(NullHandleDeathTest, UsingANullHandleAbortsWithItsInterfaceName) {
  // Both ways of reaching the object must stop the process, with the interface name in the
  // message.
  const IGreeting_var empty;
  EXPECT_DEATH(empty->Greet(), "null handle.*IGreeting");
  EXPECT_DEATH((*empty).Greet(), "null handle.*IGreeting");
}

TEST(ORXComCmpTest, ComparesTheObjectsBehindThePointers) {
  // The flags are declared before the handles, so they still exist when the components are
  // destroyed and write to them.
  bool firstDestroyed = false;
  bool secondDestroyed = false;
  const IGreeting_var first(new GreetingComponent(firstDestroyed));
  const IGreeting_var second(new GreetingComponent(secondDestroyed));
  first->Release();  // the handles now hold the only references
  second->Release();
  ORXBaseUnknown* firstAsBase = first.Get();

  struct Case {
    const char* name;
    ORXBaseUnknown* a;
    ORXBaseUnknown* b;
    int expected;
  };
  // Two null pointers count as the same object, but null never equals a living one.
  const Case cases[] = {
      {"same object, two interfaces", first.Get(), firstAsBase, 1},
      {"two objects", first.Get(), second.Get(), 0},
      {"one null", first.Get(), nullptr, 0},
      {"null and object", nullptr, second.Get(), 0},
      {"both null", nullptr, nullptr, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ORXComCmp(c.a, c.b), c.expected) << c.name;
}

}  // namespace
