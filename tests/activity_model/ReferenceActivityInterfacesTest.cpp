// A reference activity as the library reaches it: through handles and
// interface casts, with the meta-class of a component.
#include <gtest/gtest.h>

#include <cstring>

#include "ReferenceActivity.h"

namespace {

// Takes one reference activity through handles of different interface types and checks that the
// casts keep its identity, refuse what is not offered and agree with its meta-class. A handle adds
// a reference when made and drops it when it goes, which is what the count of six below measures.
// A refused cast yields a null handle, so the tests ask IsNull.
TEST(ReferenceActivityInterfaces, BothInterfacesAreOneObject) {
  ReferenceActivity_var model = ReferenceActivity::Create("A");
  ORXBaseUnknown_var unknown(model.Get());
  VKTITimedActivity_var activity = unknown;
  VKTITimedPrecedence_var precedence = activity;
  VKTITimedActivity_var activityAgain = precedence;
  ReferenceActivity_var modelAgain = activityAgain;

  ASSERT_FALSE(activity.IsNull());
  ASSERT_FALSE(precedence.IsNull());
  EXPECT_EQ(activity->GetImpl(0), precedence->GetImpl(0));
  EXPECT_EQ(activityAgain.Get(), activity.Get());
  EXPECT_EQ(modelAgain.Get(), model.Get());
  EXPECT_EQ(ORXComCmp(activity, precedence), 1);
  // The object itself, unknown, activity, precedence, activityAgain, modelAgain.
  EXPECT_EQ(model->ReferenceCountForTests(), 6u);
}

TEST(ReferenceActivityInterfaces, AnActivityCanRefuseThePrecedenceInterface) {
  ReferenceActivity_var model = ReferenceActivity::Create("A");
  model->SetOffersPrecedence(false);
  VKTITimedActivity_var activity(model.Get());
  EXPECT_TRUE(VKTITimedPrecedence_var(activity).IsNull());
  // Refusing precedence must not cost the object its activity interface.
  EXPECT_FALSE(VKTITimedActivity_var(ORXBaseUnknown_var(model.Get())).IsNull());
}

TEST(ReferenceActivityInterfaces, AnObjectThatIsNoActivityDoesNotCast) {
  ORXBaseUnknown* plain = new ORXBaseUnknown();
  ORXBaseUnknown_var handle(plain);
  // The handle took its own reference, so this gives back the one from new and leaves the handle
  // as sole owner.
  plain->Release();
  EXPECT_TRUE(VKTITimedActivity_var(handle).IsNull());
  EXPECT_TRUE(ReferenceActivity_var(handle).IsNull());
}

TEST(ReferenceActivityInterfaces, TheMetaClassDescribesAComponentOfTheActivityModel) {
  ReferenceActivity_var model = ReferenceActivity::Create("A");
  ORXMetaClass* meta = model->GetMetaObject();
  ASSERT_NE(meta, nullptr);
  // The instance and the class must share a single meta-class object, so the pointers are
  // compared.
  EXPECT_EQ(meta, ReferenceActivity::MetaObject());
  EXPECT_STREQ(model->IsA(), "ReferenceActivity");
  EXPECT_EQ(meta->TypeOfClass(), ORXComponentClass);
  EXPECT_EQ(meta->BaseMetaClass(), ORXBaseUnknown::MetaObject());
  EXPECT_STREQ(meta->SecondName(), "ORXNull");
  EXPECT_STREQ(meta->FrameworkName(), "ORXActivityModel");
  EXPECT_EQ(meta->ObjectSize(), sizeof(ReferenceActivity));
  EXPECT_EQ(model->IsAKindOf("ORXBaseUnknown"), 1);
}

}  // namespace
