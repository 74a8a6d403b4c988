// Extensions: interfaces that a component does not implement itself, found
// in the dictionary by its late type and served by an extension object.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "ORXDictionary.h"
#include "ORXHandle.h"

namespace extension_tests {

// Exercises interfaces that a component obtains from a separate extension object instead of
// implementing them. A cast to ICounter asks LabelledComponent, which does not know it; the late
// type and interface name then lead through the entry registered below to CreateCounterExtension,
// which has ToCreateBOA build a CounterExtension. The tests then check that component and
// extension behave as one object with one reference count and one lifetime. Two file-wide counters
// record factory calls and living extensions, and the fixture resets the first and checks the
// second around each test.
constexpr const char* kLateType = "PlatformTestLateType";

// Implemented by the component itself.
class ILabel : public virtual ORXBaseUnknown {
 public:
  static constexpr IID interfaceId{"ILabel"};
  virtual const char* Label() = 0;

 protected:
  ~ILabel() override = default;
};

// Offered through the extension only.
class ICounter : public virtual ORXBaseUnknown {
 public:
  static constexpr IID interfaceId{"ICounter"};
  static ORXMetaClass* MetaObject() {
    return fct_RetrieveMetaObject(interfaceId.name, ORXInterfaceClass, ORXBaseUnknown::MetaObject(), "ORXNull",
                                  "PlatformTests", 0);
  }
  virtual int Next() = 0;

 protected:
  ~ICounter() override = default;
};

// Registered in the dictionary for no late type at all.
class IUnregistered : public virtual ORXBaseUnknown {
 public:
  static constexpr IID interfaceId{"IUnregistered"};

 protected:
  ~IUnregistered() override = default;
};

class LabelledComponent : public ILabel {
 public:
  explicit LabelledComponent(const char* lateType) : _lateType(lateType) {}
  const char* Label() override { return "labelled"; }
  const char* GetLateType() const override { return _lateType; }

 protected:
  // Answers ILabel itself and leaves every other identifier to the base, so ICounter is never
  // found here. The result travels as a void pointer, so the cast to ILabel* must come first: a
  // caller turns the pointer back into exactly that type.
  void* QueryOwnInterface(const IID& iid) override {
    if (iid == ILabel::interfaceId) return static_cast<ILabel*>(this);
    return ORXBaseUnknown::QueryOwnInterface(iid);
  }

 private:
  const char* _lateType;
};

// Raised by the constructor and lowered by the destructor of CounterExtension. It is not reset
// between tests, so a leaked extension also shows up in the TearDown of later tests.
int liveCounterExtensions = 0;
int counterFactoryCalls = 0;

// Counts upwards; the count is state kept in the extension itself.
class CounterExtension : public ICounter {
  ORX_DECLARE_META_CLASS(CounterExtension)

 public:
  CounterExtension() { ++liveCounterExtensions; }
  int Next() override { return ++_count; }

 protected:
  ~CounterExtension() override { --liveCounterExtensions; }
  void* QueryOwnInterface(const IID& iid) override {
    if (iid == ICounter::interfaceId) return static_cast<ICounter*>(this);
    return ORXBaseUnknown::QueryOwnInterface(iid);
  }

 private:
  int _count = 0;
};

ORX_DEFINE_META_CLASS(CounterExtension, ORXExtensionClass, ICounter::MetaObject(), kLateType, "PlatformTests")

ORXBaseUnknown* CreateCounterExtension(ORXBaseUnknown* component, const IID& iid) {
  // Counted before the creation is tried, so a failed attempt counts too.
  ++counterFactoryCalls;
  return ToCreateBOA(component, CounterExtension::MetaObject(), iid,
                     []() -> ORXBaseUnknown* { return new CounterExtension(); });
}

// A namespace-scope object, so the entry is in place before a test of this file looks for it.
const ORXFillDictionary counterEntry(CounterExtension::MetaObject(), ICounter::MetaObject(), &CreateCounterExtension,
                                     nullptr, 1);

using ILabel_var = ORXHandle<ILabel>;
using ICounter_var = ORXHandle<ICounter>;
using IUnregistered_var = ORXHandle<IUnregistered>;

// A component of the registered late type, held by the test's handle alone.
class ExtensionTest : public testing::Test {
 protected:
  static ILabel_var NewComponent(const char* lateType) {
    // A new component starts with one reference, owned by its creator. The handle adds a second
    // and Release gives the first back, which leaves a count of 1. Releasing before the handle
    // exists would destroy the component.
    LabelledComponent* created = new LabelledComponent(lateType);
    ILabel_var handle(created);
    created->Release();
    return handle;
  }

  void SetUp() override { counterFactoryCalls = 0; }
  // Releasing the component must destroy every extension made for it.
  void TearDown() override {
    // The handle is a member and would otherwise live until after TearDown, so it is cleared
    // before the count is read. Handles local to a test body are gone by then.
    _component = nullptr;
    EXPECT_EQ(liveCounterExtensions, 0) << "an extension outlived its component";
  }

  ILabel_var _component = NewComponent(kLateType);
};

TEST_F(ExtensionTest, DictionaryFindsTheFactoryByLateTypeAndInterface) {
  EXPECT_EQ(ORXFindExtensionFactory(kLateType, "ICounter"), &CreateCounterExtension);
  EXPECT_EQ(ORXFindExtensionFactory("OtherLateType", "ICounter"), nullptr);
  // A null interface name finds no factory, even for a late type that has entries.
  EXPECT_EQ(ORXFindExtensionFactory(kLateType, nullptr), nullptr);
}

TEST_F(ExtensionTest, ExtensionServesTheInterfaceAndItsImplIsTheComponent) {
  const ICounter_var counter(_component);
  ASSERT_FALSE(counter.IsNull());
  EXPECT_EQ(counter->Next(), 1);
  // Both sides must give the same implementation pointer, although the counter handle points into
  // another C++ object.
  EXPECT_EQ(counter->GetImpl(0), _component->GetImpl(0));
  EXPECT_EQ(ORXComCmp(counter, _component), 1);
}

TEST_F(ExtensionTest, SecondCastReusesTheExtensionAndItsState) {
  const ICounter_var first(_component);
  ASSERT_FALSE(first.IsNull());
  EXPECT_EQ(first->Next(), 1);
  const ICounter_var second(_component);
  // The same pointer shows that no second extension was made. Its count goes on from 1 to 2, where
  // a fresh extension would answer 1 again.
  EXPECT_EQ(second.Get(), first.Get());
  EXPECT_EQ(second->Next(), 2);
  EXPECT_EQ(counterFactoryCalls, 1);
  EXPECT_EQ(liveCounterExtensions, 1);
}

TEST_F(ExtensionTest, ExtensionReferencesCountOnTheComponent) {
  ICounter_var counter(_component);
  ASSERT_FALSE(counter.IsNull());
  // One reference from the fixture's handle and one from the counter handle, both counted on the
  // component.
  EXPECT_EQ(_component->ReferenceCountForTests(), 2u);
  EXPECT_EQ(counter->AddRef(), 3u);
  EXPECT_EQ(counter->Release(), 2u);
  counter = nullptr;
  EXPECT_EQ(_component->ReferenceCountForTests(), 1u);
}

TEST_F(ExtensionTest, ExtensionAloneKeepsTheComponentAlive) {
  ICounter_var counter(_component);
  // From here the counter handle holds the only reference. If extensions kept a count of their
  // own, the component would die on this line.
  _component = nullptr;
  ASSERT_FALSE(counter.IsNull());
  EXPECT_EQ(counter->Next(), 1);
  EXPECT_EQ(liveCounterExtensions, 1);
  counter = nullptr;
  EXPECT_EQ(liveCounterExtensions, 0);
}

TEST_F(ExtensionTest, ExtensionAnswersTheComponentsOwnInterfaces) {
  const ICounter_var counter(_component);
  ASSERT_FALSE(counter.IsNull());
  const ILabel_var label(counter);
  ASSERT_FALSE(label.IsNull());
  // CounterExtension does not answer ILabel itself, so the cast back has to reach the component
  // and give its original pointer.
  EXPECT_EQ(label.Get(), _component.Get());
  EXPECT_STREQ(label->Label(), "labelled");
  EXPECT_EQ(_component->ReferenceCountForTests(), 3u);
}

// Identifiers compare by name, so a caller may build one from a text of its
// own; the extension must stay findable after that text is gone.
TEST_F(ExtensionTest, CachedExtensionOutlivesTheCallersIdentifierText) {
  auto name = std::make_unique<std::string>(ICounter::interfaceId.name);
  void* first = nullptr;
  ASSERT_EQ(_component->QueryInterface(IID{name->c_str()}, &first), S_OK);
  // Frees the text before the second query. A cache that kept the caller's pointer would now
  // compare against freed memory.
  name.reset();

  void* second = nullptr;
  ASSERT_EQ(_component->QueryInterface(ICounter::interfaceId, &second), S_OK);
  EXPECT_EQ(second, first);
  EXPECT_EQ(counterFactoryCalls, 1);
  // Raw pointers release nothing by themselves, so each successful query is paired with one
  // Release.
  static_cast<ICounter*>(first)->Release();
  static_cast<ICounter*>(second)->Release();
}

TEST_F(ExtensionTest, InterfacesWithoutAnEntryAreNotOffered) {
  const ILabel_var otherType = NewComponent("UnregisteredLateType");
  // The first cast fails on the late type, the second on the interface. Neither may call the
  // factory or leave a reference behind.
  EXPECT_TRUE(ICounter_var(otherType).IsNull());
  EXPECT_TRUE(IUnregistered_var(_component).IsNull());
  EXPECT_EQ(counterFactoryCalls, 0);
  EXPECT_EQ(_component->ReferenceCountForTests(), 1u);
}

TEST_F(ExtensionTest, AdapterCreationRefusesNullArguments) {
  // Passed straight to ToCreateBOA, past the counting factory. An extension built for a refused
  // call and not destroyed would be caught by TearDown.
  const ORXExtensionConstructor construct = []() -> ORXBaseUnknown* { return new CounterExtension(); };
  ORXMetaClass* meta = CounterExtension::MetaObject();
  EXPECT_EQ(ToCreateBOA(nullptr, meta, ICounter::interfaceId, construct), nullptr);
  EXPECT_EQ(ToCreateBOA(_component, nullptr, ICounter::interfaceId, construct), nullptr);
  EXPECT_EQ(ToCreateBOA(_component, meta, ICounter::interfaceId, nullptr), nullptr);
}

}  // namespace extension_tests
