// An optional interface of the activity model, an extension of
// VKTITimedPrecedence for activities that can hand over every precedence
// answer at once. Linking uses it in place of the 23 queries, and keeps in
// each activity's link slot the unit solver found for it, so that the other
// side of a relation is found without a table lookup. An activity that
// offers it answers its VKTITimedPrecedence queries with exactly the lists
// that it hands over here.
#pragma once

#include <cstdint>

#include "ORXBaseUnknown.h"
#include "ORXHandle.h"
#include "VKTITimedPrecedence.h"

// The four query families of VKTITimedPrecedence.
enum class VKTPrecedenceFamily {
  Predecessor,       // variants 1 to 4
  StartStart,        // variants 1 to 7
  EndEnd,            // variants 1 to 7
  DelayPredecessor,  // variants 1 to 5
};

// Where linking keeps an activity's unit solver (null: the activity has
// none). It holds only while the solver table has the stamp it was noted
// under; any other stamp means nothing is known.
struct VKTLinkSlot {
  std::uint64_t tableStamp = 0;
  void* solver = nullptr;
};

// One object that a query names, as its answer's handle holds it, and the
// link slot of the activity it denotes (the one that its VKTITimedActivity
// interface's GetImpl(0) is), or null when that object keeps none.
struct VKTRelatedEntry {
  ORXBaseUnknown* object;
  VKTLinkSlot* slot;
};

// One query's answer as the query gives it: the objects it names, and the
// delays and modes that it puts into the lists it is given. Besides, for a
// start-start, end-end or delay-precedence answer, the maximum lag of each
// entry (+infinity: none; entries beyond maximumCount have none), which only
// this interface hands over: a record made from the entry holds its lag at
// most there as well.
struct VKTPrecedenceAnswer {
  VKTPrecedenceFamily family;
  int variant;
  const VKTRelatedEntry* related;
  int relatedCount;
  const double* delays;
  int delayCount;
  const int* modes;
  int modeCount;
  const double* maxima = nullptr;
  int maximumCount = 0;
};

class VKTITimedRelations : public VKTITimedPrecedence {
 public:
  static constexpr IID interfaceId{"VKTITimedRelations"};
  static ORXMetaClass* MetaObject();

  // Every query has at most one answer here: 4 + 7 + 7 + 5.
  static constexpr int MaximumAnswers = 23;

  // Puts the answers of the queries that answer or fill anything into
  // `answers` (room for MaximumAnswers), in no particular order, and gives
  // their number; every query not among them answers nothing and empties
  // the lists it is given. The views stay valid until the activity's
  // precedences change.
  virtual int GetPrecedenceAnswers(VKTPrecedenceAnswer* answers) = 0;
  // This activity's own link slot.
  virtual VKTLinkSlot& GetLinkSlot() = 0;

 protected:
  ~VKTITimedRelations() override = default;
};

using VKTITimedRelations_var = ORXHandle<VKTITimedRelations>;
