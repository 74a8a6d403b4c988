// The two small public classes: the result record of a results solve and
// the navigation notification.
#include <gtest/gtest.h>

#include "VKTNavigateNotify.h"
#include "VKTTimeSolverResults.h"

namespace {

TEST(ResultRecord, StartsAtZeroAndKeepsWhatIsSetUnchecked) {
  VKTTimeSolverResults* record = new VKTTimeSolverResults();
  EXPECT_EQ(record->GetStartTime(), 0.0);
  EXPECT_EQ(record->GetEndTime(), 0.0);
  record->SetEndTime(1.5);
  record->SetStartTime(4.0);
  EXPECT_EQ(record->GetStartTime(), 4.0);
  EXPECT_EQ(record->GetEndTime(), 1.5);
  record->Release();
}

// Object and event come back unchanged, from the notification and from its
// copy; the base names the object under ORXBaseUnknown with 1, and nobody
// takes a reference on the object.
TEST(NavigateNotify, HandsBackItsObjectAndEventWithoutReferencingTheObject) {
  ORXBaseUnknown* object = new ORXBaseUnknown();
  struct Case {
    ORXBaseUnknown* object;
    VKTNavigatedEvent event;
  };
  const Case cases[] = {
      {nullptr, VKTNavigatedNone},
      {object, VKTNavigatedCentered},
      {object, static_cast<VKTNavigatedEvent>(42)},
  };
  for (const Case& testCase : cases) {
    VKTNavigateNotify* notification = new VKTNavigateNotify(testCase.object, testCase.event);
    VKTNavigateNotify* copy = new VKTNavigateNotify(*notification);
    for (VKTNavigateNotify* sent : {notification, copy}) {
      EXPECT_EQ(sent->GetObjectW(), testCase.object);
      EXPECT_EQ(sent->GetNotifType(), testCase.event);
      EXPECT_EQ(sent->GetModifiedObject(), testCase.object);
      EXPECT_EQ(sent->GetInterfaceId(), ORXBaseUnknown::ClassId());
      EXPECT_EQ(sent->GetInformation(), 1);
    }
    EXPECT_EQ(object->ReferenceCountForTests(), 1u);
    EXPECT_EQ(copy->ReferenceCountForTests(), 1u);
    notification->Release();
    copy->Release();
  }
  object->Release();
}

}  // namespace
