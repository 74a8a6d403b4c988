// The entry point for solving a whole activity tree: given any activity, it
// solves the tree under that activity's root and writes the times into the
// activities. Nothing is kept between calls; a solve asked for while one is
// running (on this thread) gives up.
#pragma once

#include "ORXBaseUnknown.h"
#include "ORXListValORXBaseUnknown_var.h"
#include "ORXUnicodeString.h"
#include "VKTITimedActivity.h"

// The kind of change given to IncrementSolve; it is traced, not interpreted.
enum VKTTypeOfChange : int {
  VKTChangeUnknown = 0,
  VKTChangeDuration = 1,
  VKTChangeStart = 2,
  VKTChangePrecedence = 3,
  VKTChangeHierarchy = 4,
};

class VKTModelTimeSolver : public ORXBaseUnknown {
  ORX_DECLARE_META_CLASS(VKTModelTimeSolver)

 public:
  VKTModelTimeSolver();
  VKTModelTimeSolver(const VKTModelTimeSolver&) = delete;
  VKTModelTimeSolver& operator=(const VKTModelTimeSolver&) = delete;

  // Null: the class is not created through its meta-class.
  static ORXBaseUnknown* CreateItself();

  // Solves the tree of `activity`'s root: one time type when
  // `displayedTypeOnly` is 1 (from `displayedType` 1-7, else from the
  // preference "TimeDisplayed"), else time types 1 to 14. Answers 0.0; a
  // failed solve leaves a warning text in `warnings`, memory that ran out
  // included (VKTOutOfMemoryWarningText): no std::bad_alloc leaves it.
  double FullSolve(const VKTITimedActivity_var& activity, ORXUnicodeString& warnings, unsigned char displayedTypeOnly,
                   const int& displayedType);
  // Solves the displayed time type of the tree of `activity`'s root; when a
  // solve is running, appends `activity` to `pending` instead. Memory that
  // runs out ends the solve with a trace line; no std::bad_alloc leaves it.
  void IncrementSolve(const VKTITimedActivity_var& activity, ORXListValORXBaseUnknown_var& pending,
                      VKTTypeOfChange change, const VKTITimedActivity_var& secondActivity);

  // True while a solve of this class runs.
  static bool IsSolving() { return _mutex != 0; }

 protected:
  ~VKTModelTimeSolver() override;

 private:
  static unsigned char _mutex;
};
