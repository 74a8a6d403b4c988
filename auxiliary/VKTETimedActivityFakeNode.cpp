#include "auxiliary/VKTETimedActivityFakeNode.h"

#include "VKTTimeSolverModule.h"
#include "auxiliary/VKTTimedActivityFakeNode.h"

VKT_DEFINE_META_CLASS(VKTETimedActivityFakeNode, ORXExtensionClass, VKTITimedActivity::MetaObject(),
                      "VKTTimedActivityFakeNode")

namespace {

// The only groups whose values the fake activity stores.
constexpr int WrittenOnlyGroup = 0;
constexpr int SolvedGroup = 3;

// The cell of a value of `group` written with `flag`: g for flag 1, g + 7 otherwise.
constexpr int CellOf(int group, int flag) { return flag == 1 ? group : group + VKTTimeGroupCount; }

// The cell that every read of the solved group answers, whatever its flag.
constexpr int SolvedReadCell = CellOf(SolvedGroup, 0);

bool IsTimeGroup(int group) { return group >= 0 && group < VKTTimeGroupCount; }

// A read of `cells`: the solved group answers its flag-0 cell whatever the
// flag; other groups answer 0.0.
template <class Cells>
double ReadCell(const Cells& cells, int group) {
  return group == SolvedGroup ? cells[SolvedReadCell] : 0.0;
}

// A write into `cells`: group 0 always into its flag-1 cell, the solved group
// by flag; other groups are ignored.
template <class Cells>
void WriteCell(Cells& cells, int group, double value, int flag) {
  if (group == WrittenOnlyGroup) {
    cells[CellOf(WrittenOnlyGroup, 1)] = value;
  } else if (group == SolvedGroup) {
    cells[CellOf(SolvedGroup, flag)] = value;
  }
}

}  // namespace

// Allocates a new extension with every cell at 0.0 and a time factor of 1.0.
ORXBaseUnknown* VKTETimedActivityFakeNode::Create() { return new VKTETimedActivityFakeNode(); }

// The lower bound last stored, 0.0 until then.
double VKTETimedActivityFakeNode::GetTimeLowerBound() { return _lowerBound; }

// Stores the lower bound.
void VKTETimedActivityFakeNode::SetTimeLowerBound(double bound) { _lowerBound = bound; }

// A fake activity has no duration variants: 0.0.
double VKTETimedActivityFakeNode::GetDurationVariant1() { return 0.0; }
double VKTETimedActivityFakeNode::GetDurationVariant2() { return 0.0; }
double VKTETimedActivityFakeNode::GetDurationVariant3() { return 0.0; }
double VKTETimedActivityFakeNode::GetDurationVariant4() { return 0.0; }

// The duration held by the fake node this extension belongs to; 0.0 when the
// implementation object is not a fake node.
double VKTETimedActivityFakeNode::GetNominalDuration() {
  const auto* node = dynamic_cast<VKTTimedActivityFakeNode*>(GetImpl(0));
  if (node == nullptr) return 0.0;
  return node->GetNodeDuration();
}

// 0.0: the fake activity has no duration of time type 5.
double VKTETimedActivityFakeNode::GetNominalDurationType5() { return 0.0; }

// The first duration variant, as for an activity without a type-7 duration.
double VKTETimedActivityFakeNode::GetNominalDurationType7() { return GetDurationVariant1(); }

// The start written with flag 0 for group 3, whatever the flag; 0.0 for other groups.
double VKTETimedActivityFakeNode::GetStartTime(int group, int) { return ReadCell(_startTimes, group); }

// Customized starts are not kept: 0.0.
double VKTETimedActivityFakeNode::GetCustomizedStartTime(int, int) { return 0.0; }

// Stores a start of group 0 (always cell 0) or of group 3 (by flag); other groups are ignored.
void VKTETimedActivityFakeNode::SetStartTime(int group, double value, int flag) {
  WriteCell(_startTimes, group, value, flag);
}

// Customized starts are not kept.
void VKTETimedActivityFakeNode::SetCustomizedStartTime(int, double, int) {}

// The duration written with flag 0 for group 3, whatever the flag; 0.0 for other groups.
double VKTETimedActivityFakeNode::GetDuration(int group, int) { return ReadCell(_durations, group); }

// Customized durations are not kept: 0.0.
double VKTETimedActivityFakeNode::GetCustomizedDuration(int, int) { return 0.0; }

// Stores a duration of group 0 (always cell 0) or of group 3 (by flag); other groups are ignored.
void VKTETimedActivityFakeNode::SetDuration(int group, double value, int flag) {
  WriteCell(_durations, group, value, flag);
}

// Customized durations are not kept.
void VKTETimedActivityFakeNode::SetCustomizedDuration(int, double, int) {}

// Start plus duration of the same group and flag, asked through the interface.
double VKTETimedActivityFakeNode::GetEndTime(int group, int flag) {
  if (!IsTimeGroup(group)) return 0.0;
  return GetDuration(group, flag) + GetStartTime(group, flag);
}

// For group 6, customized start plus customized duration; 0.0 for other groups.
double VKTETimedActivityFakeNode::GetCustomizedEndTime(int group, int flag) {
  constexpr int customizedEndGroup = 6;
  if (group != customizedEndGroup) return 0.0;
  return GetCustomizedDuration(group, flag) + GetCustomizedStartTime(group, flag);
}

// 0.0: no auxiliary time.
double VKTETimedActivityFakeNode::GetAuxiliaryTime() { return 0.0; }

// A fake activity has no children and no related activities: empty lists.
ORXListValORXBaseUnknown_var VKTETimedActivityFakeNode::GetChildren() { return {}; }
ORXListValORXBaseUnknown_var VKTETimedActivityFakeNode::GetActivityListB() { return {}; }
ORXListValORXBaseUnknown_var VKTETimedActivityFakeNode::GetActivityListC() { return {}; }

// Null: the fake node keeps its parent alive but does not hand it out.
ORXBaseUnknown_var VKTETimedActivityFakeNode::GetRootActivity() { return nullptr; }
ORXBaseUnknown_var VKTETimedActivityFakeNode::GetParentActivity() { return nullptr; }

// An empty name.
ORXUnicodeString VKTETimedActivityFakeNode::GetName() { return {}; }

// Does nothing.
void VKTETimedActivityFakeNode::AuxiliaryOperation93() {}

// 0.0: no auxiliary value.
double VKTETimedActivityFakeNode::GetAuxiliaryValue() { return 0.0; }

// Stores the time factor.
void VKTETimedActivityFakeNode::SetTimeFactor(double factor) { _timeFactor = factor; }

// The time factor last stored, 1.0 until then.
double VKTETimedActivityFakeNode::GetTimeFactor() { return _timeFactor; }

// True: a fake activity is never collapsed.
bool VKTETimedActivityFakeNode::IsExpanded() { return true; }

// Does nothing.
void VKTETimedActivityFakeNode::AuxiliaryOperation108() {}

// Offers VKTITimedActivity itself; other interfaces go to the base.
void* VKTETimedActivityFakeNode::QueryOwnInterface(const IID& iid) {
  if (iid == VKTITimedActivity::interfaceId) return static_cast<VKTITimedActivity*>(this);
  return ORXBaseUnknown::QueryOwnInterface(iid);
}
