// Meta-classes: class names, kinds of class along base chains, one meta
// object per class name.
#include <gtest/gtest.h>

#include "ORXHandle.h"

namespace meta_class_tests {

// Defines a chain of two component classes below ORXBaseUnknown and checks what their meta objects
// report. Each meta object names its base, and kind-of questions are answered by following those
// links. Meta objects are registered by class name, so asking for a known name gives back the
// existing object.
class MetaBaseComponent : public ORXBaseUnknown {
  ORX_DECLARE_META_CLASS(MetaBaseComponent)
};

class MetaDerivedComponent : public MetaBaseComponent {
  ORX_DECLARE_META_CLASS(MetaDerivedComponent)
};

ORX_DEFINE_META_CLASS(MetaBaseComponent, ORXComponentClass, ORXBaseUnknown::MetaObject(), "ORXNull", "PlatformTests")
ORX_DEFINE_META_CLASS(MetaDerivedComponent, ORXComponentClass, MetaBaseComponent::MetaObject(), "ORXNull",
                      "PlatformTests")

// A derived component seen only through its base pointer.
ORXBaseUnknown_var NewDerivedComponent() {
  ORXBaseUnknown* component = new MetaDerivedComponent();
  // The handle takes its reference before the creation reference is released, so the component
  // survives.
  ORXBaseUnknown_var handle(component);
  component->Release();
  return handle;
}

TEST(MetaClassTest, IsAAnswersTheMostDerivedClassAndItsLateType) {
  const ORXBaseUnknown_var component = NewDerivedComponent();
  EXPECT_STREQ(component->IsA(), "MetaDerivedComponent");
  // Neither class overrides GetLateType, so the answer is the class name.
  EXPECT_STREQ(component->GetLateType(), "MetaDerivedComponent");
  EXPECT_EQ(component->GetMetaObject(), MetaDerivedComponent::MetaObject());
}

TEST(MetaClassTest, IsAKindOfFollowsTheBaseChain) {
  const ORXBaseUnknown_var component = NewDerivedComponent();
  struct Case {
    const char* name;
    int expected;
  };
  // MetaDerived is only the start of a real class name and must not match; a null name answers 0.
  const Case cases[] = {
      {"MetaDerivedComponent", 1}, {"MetaBaseComponent", 1},
      {"ORXBaseUnknown", 1},       {"ORXModify", 0},
      {"MetaDerived", 0},          {nullptr, 0},
  };
  for (const Case& c : cases) {
    // A null char pointer must not be streamed, so the message uses a substitute text.
    EXPECT_EQ(component->IsAKindOf(c.name), c.expected) << (c.name ? c.name : "null");
  }
}

TEST(MetaClassTest, DescribesTheClassItWasDefinedFor) {
  const ORXMetaClass* meta = MetaDerivedComponent::MetaObject();
  EXPECT_STREQ(meta->ClassName(), "MetaDerivedComponent");
  EXPECT_EQ(meta->ClassId(), IID{"MetaDerivedComponent"});
  EXPECT_EQ(meta->TypeOfClass(), ORXComponentClass);
  EXPECT_EQ(meta->BaseMetaClass(), MetaBaseComponent::MetaObject());
  EXPECT_STREQ(meta->SecondName(), "ORXNull");
  EXPECT_STREQ(meta->FrameworkName(), "PlatformTests");
  EXPECT_EQ(meta->ObjectSize(), sizeof(MetaDerivedComponent));
}

TEST(MetaClassTest, RetrievingAgainAnswersTheFirstMetaObjectUnchanged) {
  ORXMetaClass* first = MetaBaseComponent::MetaObject();
  // Only the class name matches the definition. The other arguments differ on purpose and must
  // leave the existing meta object as it was.
  ORXMetaClass* again =
      fct_RetrieveMetaObject("MetaBaseComponent", ORXExtensionClass, nullptr, "OtherLateType", "OtherFramework", 1);
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->TypeOfClass(), ORXComponentClass);
  EXPECT_EQ(again->BaseMetaClass(), ORXBaseUnknown::MetaObject());
  EXPECT_STREQ(again->FrameworkName(), "PlatformTests");
}

}  // namespace meta_class_tests
