// The precedence interface of the activity model, offered by the same
// objects as VKTITimedActivity. Each query answers activity handles and,
// where it is given lists, replaces their contents with one delay and one
// delay mode per answered activity.
#pragma once

#include "ORXBaseUnknown.h"
#include "ORXHandle.h"
#include "ORXListValORXBaseUnknown_var.h"
#include "ORXRawColl.h"

class VKTITimedPrecedence : public virtual ORXBaseUnknown {
 public:
  static constexpr IID interfaceId{"VKTITimedPrecedence"};
  static ORXMetaClass* MetaObject();

  // The query families, numbered as their variants: predecessors 1 to 4,
  // start-start and end-end links 1 to 7, delay predecessors 1 to 5. A null
  // list is not filled.
  virtual ORXListValORXBaseUnknown_var GetPredecessorList(int variant) = 0;
  virtual ORXListValORXBaseUnknown_var GetStartStartList(int variant, ORXRawColldouble* delays,
                                                         ORXRawCollint* modes) = 0;
  virtual ORXListValORXBaseUnknown_var GetEndEndList(int variant, ORXRawColldouble* delays, ORXRawCollint* modes) = 0;
  virtual ORXListValORXBaseUnknown_var GetDelayPredecessorList(int variant, ORXRawColldouble* delays,
                                                               ORXRawCollint* modes) = 0;
  // Called on the root before a full solve.
  virtual HRESULT PrepareSolve() = 0;

  // The named queries, with the arguments each one takes.
  ORXListValORXBaseUnknown_var GetPredecessorList1() { return GetPredecessorList(1); }
  ORXListValORXBaseUnknown_var GetPredecessorList2() { return GetPredecessorList(2); }
  ORXListValORXBaseUnknown_var GetPredecessorList3() { return GetPredecessorList(3); }
  ORXListValORXBaseUnknown_var GetPredecessorList4() { return GetPredecessorList(4); }
  ORXListValORXBaseUnknown_var GetStartStartList1(ORXRawColldouble& d, ORXRawCollint& m) {
    return GetStartStartList(1, &d, &m);
  }
  ORXListValORXBaseUnknown_var GetStartStartList2(ORXRawColldouble& d, ORXRawCollint& m) {
    return GetStartStartList(2, &d, &m);
  }
  ORXListValORXBaseUnknown_var GetStartStartList3(ORXRawColldouble& d, ORXRawCollint& m) {
    return GetStartStartList(3, &d, &m);
  }
  ORXListValORXBaseUnknown_var GetStartStartList4() { return GetStartStartList(4, nullptr, nullptr); }
  ORXListValORXBaseUnknown_var GetStartStartList5(ORXRawColldouble& d, ORXRawCollint& m) {
    return GetStartStartList(5, &d, &m);
  }
  ORXListValORXBaseUnknown_var GetStartStartList6(ORXRawColldouble& d, ORXRawCollint& m) {
    return GetStartStartList(6, &d, &m);
  }
  ORXListValORXBaseUnknown_var GetStartStartList7(ORXRawColldouble& d, ORXRawCollint& m) {
    return GetStartStartList(7, &d, &m);
  }
  ORXListValORXBaseUnknown_var GetEndEndList1(ORXRawColldouble& d, ORXRawCollint& m) {
    return GetEndEndList(1, &d, &m);
  }
  ORXListValORXBaseUnknown_var GetEndEndList2(ORXRawColldouble& d, ORXRawCollint& m) {
    return GetEndEndList(2, &d, &m);
  }
  ORXListValORXBaseUnknown_var GetEndEndList3(ORXRawColldouble& d, ORXRawCollint& m) {
    return GetEndEndList(3, &d, &m);
  }
  ORXListValORXBaseUnknown_var GetEndEndList4() { return GetEndEndList(4, nullptr, nullptr); }
  ORXListValORXBaseUnknown_var GetEndEndList5(ORXRawColldouble& d, ORXRawCollint& m) {
    return GetEndEndList(5, &d, &m);
  }
  ORXListValORXBaseUnknown_var GetEndEndList6(ORXRawColldouble& d, ORXRawCollint& m) {
    return GetEndEndList(6, &d, &m);
  }
  ORXListValORXBaseUnknown_var GetEndEndList7(ORXRawColldouble& d, ORXRawCollint& m) {
    return GetEndEndList(7, &d, &m);
  }
  ORXListValORXBaseUnknown_var GetDelayPredecessorList1(ORXRawColldouble& d, ORXRawCollint& m) {
    return GetDelayPredecessorList(1, &d, &m);
  }
  ORXListValORXBaseUnknown_var GetDelayPredecessorList2(ORXRawColldouble& d, ORXRawCollint& m) {
    return GetDelayPredecessorList(2, &d, &m);
  }
  ORXListValORXBaseUnknown_var GetDelayPredecessorList3(ORXRawColldouble& d) {
    return GetDelayPredecessorList(3, &d, nullptr);
  }
  ORXListValORXBaseUnknown_var GetDelayPredecessorList4(ORXRawColldouble& d, ORXRawCollint& m) {
    return GetDelayPredecessorList(4, &d, &m);
  }
  ORXListValORXBaseUnknown_var GetDelayPredecessorList5(ORXRawColldouble& d, ORXRawCollint& m) {
    return GetDelayPredecessorList(5, &d, &m);
  }

 protected:
  ~VKTITimedPrecedence() override = default;
};

using VKTITimedPrecedence_var = ORXHandle<VKTITimedPrecedence>;
