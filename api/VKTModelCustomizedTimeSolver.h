// An editable solver network: built and linked once from an activity tree,
// then edited (children, fake children, moves, duration overrides,
// customized relations) and solved again as often as the caller likes, into
// the activities or into a table of result records. Edits never change the
// activities.
#pragma once

#include "ORXBaseUnknown.h"
#include "ORXHashObject.h"
#include "ORXUnicodeString.h"
#include "VKTITimedActivity.h"
#include "VKTITimedActivityTimeType.h"

class VKTUnitTimeSolver;
class VKTTimeSolverService;

class VKTModelCustomizedTimeSolver : public ORXBaseUnknown {
  ORX_DECLARE_META_CLASS(VKTModelCustomizedTimeSolver)

 public:
  // The relation kind plus one; 0 is no relation.
  enum VKTPrecedenceCustomizedType : int {
    VKTCustomizedNone = 0,
    VKTCustomizedPrecedence = 1,
    VKTCustomizedStartStart = 2,
    VKTCustomizedEndEnd = 3,
    VKTCustomizedDelayPrecedence = 4,
  };

  VKTModelCustomizedTimeSolver(const VKTITimedActivity_var& rootActivity,
                               const unsigned char& displayedTypeOnly, const int& displayedType);
  VKTModelCustomizedTimeSolver(const VKTModelCustomizedTimeSolver&) = delete;
  VKTModelCustomizedTimeSolver& operator=(const VKTModelCustomizedTimeSolver&) = delete;

  // Null: the class is not created through its meta-class.
  static ORXBaseUnknown* CreateItself();

  HRESULT CreateSolversFromDatabaseModel();
  HRESULT LinkSolversFromDatabaseModel();
  HRESULT AddChild(const VKTITimedActivity_var& newActivity,
                   const VKTITimedActivity_var& parentActivity);
  HRESULT AddFakeChild(const VKTITimedActivity_var& parentActivity, const double& duration,
                       VKTITimedActivity_var& fakeActivity);
  HRESULT MoveChild(const VKTITimedActivity_var& activity, const VKTITimedActivity_var& oldParent,
                    const VKTITimedActivity_var& newParent);
  HRESULT ChangeDurationSolver(const VKTITimedActivity_var& activity, const double& duration);
  HRESULT AddConstraintBetweenSolver(const VKTITimedActivity_var& a, const VKTITimedActivity_var& b,
                                     const VKTPrecedenceCustomizedType& type, const double& delay);
  HRESULT RemoveConstraintBetweenSolver(const VKTITimedActivity_var& a,
                                        const VKTITimedActivity_var& b);
  HRESULT RemoveConstraintBetweenSolver(const VKTITimedActivity_var& a,
                                        const VKTITimedActivity_var& b,
                                        const VKTPrecedenceCustomizedType& type);
  // Both solves turn memory that runs out into a failed solve with the
  // out-of-memory warning (VKTOutOfMemoryWarningText), the network kept as
  // it was for the next solve; no std::bad_alloc leaves them. The other
  // operations let std::bad_alloc through.
  void FullSolve(ORXUnicodeString& warnings);
  void FullSolve(VKTITimedActivityTimeType timeType, ORXHashObject& results,
                 ORXUnicodeString& warnings);
  void Dump(VKTITimedActivityTimeType timeType, ORXUnicodeString& text);

  // Read access for tools and tests.
  VKTTimeSolverService* GetService() const { return _service; }
  VKTUnitTimeSolver* GetRootSolver() const { return _rootSolver; }

 protected:
  ~VKTModelCustomizedTimeSolver() override;

 private:
  VKTUnitTimeSolver* _rootSolver = nullptr;
  VKTTimeSolverService* _service = nullptr;
  bool _built = false;
};
