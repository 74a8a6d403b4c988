// The activity interface of the activity model: durations, the start,
// duration and end of seven time groups (each with a flag that selects one
// of two sets of values), children, parent and root, and tree flags.
#pragma once

#include "ORXBaseUnknown.h"
#include "ORXHandle.h"
#include "ORXListValORXBaseUnknown_var.h"
#include "ORXUnicodeString.h"
#include "VKTTimeBoundRange.h"

// The time groups of VKTITimedActivity, 0 to 6.
inline constexpr int VKTTimeGroupCount = 7;

class VKTITimedActivity : public virtual ORXBaseUnknown {
 public:
  static constexpr IID interfaceId{"VKTITimedActivity"};
  static ORXMetaClass* MetaObject();

  // A value above 0.0 is a lower bound on the activity's start.
  virtual double GetTimeLowerBound() = 0;
  virtual void SetTimeLowerBound(double bound) = 0;
  // Puts the activity's bounds on its start and end into `range` and answers
  // true, or answers false when it has none (all of them infinite).
  virtual bool GetTimeBoundRange(VKTTimeBoundRange& range) {
    range = VKTTimeBoundRange();
    return false;
  }
  virtual double GetDurationVariant1() = 0;
  virtual double GetDurationVariant2() = 0;
  virtual double GetDurationVariant3() = 0;
  virtual double GetDurationVariant4() = 0;

  // Input durations: time types 1-4, 6, 8-11, 13 / 5, 12 / 7, 14.
  virtual double GetNominalDuration() = 0;
  virtual double GetNominalDurationType5() = 0;
  virtual double GetNominalDurationType7() = 0;

  // The ten operations of each time group `group` (0 to 6).
  virtual double GetStartTime(int group, int flag) = 0;
  virtual double GetCustomizedStartTime(int group, int flag) = 0;
  virtual void SetStartTime(int group, double value, int flag) = 0;
  virtual void SetCustomizedStartTime(int group, double value, int flag) = 0;
  virtual double GetDuration(int group, int flag) = 0;
  virtual double GetCustomizedDuration(int group, int flag) = 0;
  virtual void SetDuration(int group, double value, int flag) = 0;
  virtual void SetCustomizedDuration(int group, double value, int flag) = 0;
  virtual double GetEndTime(int group, int flag) = 0;
  virtual double GetCustomizedEndTime(int group, int flag) = 0;

  virtual double GetAuxiliaryTime() = 0;
  virtual ORXListValORXBaseUnknown_var GetChildren() = 0;
  virtual ORXListValORXBaseUnknown_var GetActivityListB() = 0;
  virtual ORXListValORXBaseUnknown_var GetActivityListC() = 0;
  virtual ORXBaseUnknown_var GetRootActivity() = 0;
  virtual ORXBaseUnknown_var GetParentActivity() = 0;
  virtual ORXUnicodeString GetName() = 0;
  virtual void AuxiliaryOperation93() = 0;
  virtual double GetAuxiliaryValue() = 0;
  virtual void SetTimeFactor(double factor) = 0;
  virtual double GetTimeFactor() = 0;
  // True: its children are solved with the tree. False: collapsed.
  virtual bool IsExpanded() = 0;
  virtual void AuxiliaryOperation108() = 0;

 protected:
  ~VKTITimedActivity() override = default;
};

using VKTITimedActivity_var = ORXHandle<VKTITimedActivity>;
