// The extension that gives a fake activity (VKTTimedActivityFakeNode) the
// activity interface, so that the solver handles it like a real activity.
// Most operations are inert; the solve's writes of group 3 with flag 0 are
// kept and read back, and the nominal duration is the fake node's.
#pragma once

#include <array>

#include "ORXBaseUnknown.h"
#include "ORXMetaClass.h"
#include "VKTITimedActivity.h"

class VKTETimedActivityFakeNode : public VKTITimedActivity {
  ORX_DECLARE_META_CLASS(VKTETimedActivityFakeNode)

 public:
  // Allocates a new extension with every cell at 0.0 and a time factor of 1.0.
  static ORXBaseUnknown* Create();

  double GetTimeLowerBound() override;
  void SetTimeLowerBound(double bound) override;
  double GetDurationVariant1() override;
  double GetDurationVariant2() override;
  double GetDurationVariant3() override;
  double GetDurationVariant4() override;

  double GetNominalDuration() override;
  double GetNominalDurationType5() override;
  double GetNominalDurationType7() override;

  double GetStartTime(int group, int flag) override;
  double GetCustomizedStartTime(int group, int flag) override;
  void SetStartTime(int group, double value, int flag) override;
  void SetCustomizedStartTime(int group, double value, int flag) override;
  double GetDuration(int group, int flag) override;
  double GetCustomizedDuration(int group, int flag) override;
  void SetDuration(int group, double value, int flag) override;
  void SetCustomizedDuration(int group, double value, int flag) override;
  double GetEndTime(int group, int flag) override;
  double GetCustomizedEndTime(int group, int flag) override;

  double GetAuxiliaryTime() override;
  ORXListValORXBaseUnknown_var GetChildren() override;
  ORXListValORXBaseUnknown_var GetActivityListB() override;
  ORXListValORXBaseUnknown_var GetActivityListC() override;
  ORXBaseUnknown_var GetRootActivity() override;
  ORXBaseUnknown_var GetParentActivity() override;
  ORXUnicodeString GetName() override;
  void AuxiliaryOperation93() override;
  double GetAuxiliaryValue() override;
  void SetTimeFactor(double factor) override;
  double GetTimeFactor() override;
  bool IsExpanded() override;
  void AuxiliaryOperation108() override;

 protected:
  VKTETimedActivityFakeNode() = default;
  ~VKTETimedActivityFakeNode() override = default;

  void* QueryOwnInterface(const IID& iid) override;

 private:
  // Two cells per time group: cell g for flag 1, cell g + 7 for any other flag.
  static constexpr int CellCount = 2 * VKTTimeGroupCount;

  std::array<double, CellCount> _startTimes{};
  std::array<double, CellCount> _durations{};
  double _lowerBound = 0.0;
  double _timeFactor = 1.0;
};
