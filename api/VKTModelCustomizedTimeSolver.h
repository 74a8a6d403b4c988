// An editable solver network: built and linked once from an activity tree,
// then edited (children, fake children, moves, duration overrides,
// customized relations) and solved again as often as the caller likes, into
// the activities or into a table of result records. Edits never change the
// activities.
//
// While the network is being solved (from an activity's hook called by the
// solve), the edits that change the tree or its relations (AddChild,
// AddFakeChild, MoveChild, AddConstraintBetweenSolver, AddLinkBetweenSolver,
// RemoveLinkBetweenSolver, both RemoveConstraintBetweenSolver, CreateSolversFromDatabaseModel,
// LinkSolversFromDatabaseModel) answer E_FAIL and change nothing: the passes
// walk both. ChangeDurationSolver is taken at once; a pass that states its
// network after it sees it, and so does the next solve. A FullSolve asked
// for during a solve does not run: it writes "ERROR: Already Solving" to the
// module trace and leaves its warnings string as it was.
#pragma once

#include <functional>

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

  VKTModelCustomizedTimeSolver(const VKTITimedActivity_var& rootActivity, const unsigned char& displayedTypeOnly,
                               const int& displayedType);
  VKTModelCustomizedTimeSolver(const VKTModelCustomizedTimeSolver&) = delete;
  VKTModelCustomizedTimeSolver& operator=(const VKTModelCustomizedTimeSolver&) = delete;

  // Null: the class is not created through its meta-class.
  static ORXBaseUnknown* CreateItself();

  HRESULT CreateSolversFromDatabaseModel();
  HRESULT LinkSolversFromDatabaseModel();
  HRESULT AddChild(const VKTITimedActivity_var& newActivity, const VKTITimedActivity_var& parentActivity);
  HRESULT AddFakeChild(const VKTITimedActivity_var& parentActivity, const double& duration,
                       VKTITimedActivity_var& fakeActivity);
  HRESULT MoveChild(const VKTITimedActivity_var& activity, const VKTITimedActivity_var& oldParent,
                    const VKTITimedActivity_var& newParent);
  HRESULT ChangeDurationSolver(const VKTITimedActivity_var& activity, const double& duration);
  HRESULT AddConstraintBetweenSolver(const VKTITimedActivity_var& a, const VKTITimedActivity_var& b,
                                     const VKTPrecedenceCustomizedType& type, const double& delay);
  // Records a relation of the customized type from A to B as linking records
  // the same relation named by B's activity: start-start and end-end links
  // on B only, precedences and delay precedences on both; the delay, mode and
  // maximum lag (+infinity: none) are taken as given. A relation already
  // recorded keeps its first values. E_INVALIDARG and E_FAIL (during a
  // solve) as for AddConstraintBetweenSolver, E_INVALIDARG also for a type
  // outside 1 to 4.
  HRESULT AddLinkBetweenSolver(const VKTITimedActivity_var& a, const VKTITimedActivity_var& b,
                               const VKTPrecedenceCustomizedType& type, const double& delay, const int& mode,
                               const double& maximum);
  // Removes what AddLinkBetweenSolver records for the same type from A to B:
  // B's start-start or end-end link of A only (A's of B stays), or the
  // precedence or delay precedence from A to B. E_INVALIDARG and E_FAIL as
  // for AddLinkBetweenSolver.
  HRESULT RemoveLinkBetweenSolver(const VKTITimedActivity_var& a, const VKTITimedActivity_var& b,
                                  const VKTPrecedenceCustomizedType& type);
  HRESULT RemoveConstraintBetweenSolver(const VKTITimedActivity_var& a, const VKTITimedActivity_var& b);
  HRESULT RemoveConstraintBetweenSolver(const VKTITimedActivity_var& a, const VKTITimedActivity_var& b,
                                        const VKTPrecedenceCustomizedType& type);
  // True when B's unit solver records a relation of the customized type
  // naming A's, so that an edit can tell what it would add or remove; with
  // VKTCustomizedNone, when either records any relation naming the other.
  // False when either activity has no unit solver.
  bool RecordsConstraintBetweenSolver(const VKTITimedActivity_var& a, const VKTITimedActivity_var& b,
                                      const VKTPrecedenceCustomizedType& type) const;
  // The solves turn memory that runs out into a failed solve with the
  // out-of-memory warning (VKTOutOfMemoryWarningText), the network kept as
  // it was for the next solve; no std::bad_alloc leaves them. The other
  // operations let std::bad_alloc through.
  void FullSolve(ORXUnicodeString& warnings);
  void FullSolve(VKTITimedActivityTimeType timeType, ORXHashObject& results, ORXUnicodeString& warnings);
  // The results solve, calling `afterEachType` once each time type is solved,
  // while the records hold that type's times: they hold only the last type
  // solved when the solve ends, and the unit solvers of a collapsed
  // activity's descendants live only while it is spread.
  void FullSolve(ORXHashObject& results, ORXUnicodeString& warnings,
                 const std::function<void(VKTITimedActivityTimeType)>& afterEachType);
  void Dump(VKTITimedActivityTimeType timeType, ORXUnicodeString& text);

  // Read access for tools and tests.
  VKTTimeSolverService* GetService() const { return _service; }
  VKTUnitTimeSolver* GetRootSolver() const { return _rootSolver; }

 protected:
  ~VKTModelCustomizedTimeSolver() override;

 private:
  bool RefusedAsNested() const;
  HRESULT RemoveRecords(const VKTITimedActivity_var& a, const VKTITimedActivity_var& b,
                        VKTPrecedenceCustomizedType type, bool bothWays);

  VKTUnitTimeSolver* _rootSolver = nullptr;
  VKTTimeSolverService* _service = nullptr;
  bool _built = false;
  // Set while one of the FullSolve runs.
  bool _solving = false;
};
