// Memory that runs out inside a solve: each allocation of the solve fails in
// turn, once, and the solve must then either fail with the out-of-memory
// warning or give the right times; no exception reaches the caller, and the
// next solve gives the right times again. This program replaces the global
// operator new to make an allocation fail on request.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "ActivityTreeBuilder.h"
#include "ORXHandle.h"
#include "ORXVeltManager.h"
#include "VKTModelCustomizedTimeSolver.h"
#include "VKTModelTimeSolver.h"
#include "VKTTimeSolverModule.h"
#include "support/SolveResults.h"

namespace {

// How many allocations succeed before the one that fails; negative: none fails.
long allocationsBeforeFailure = -1;
bool failureMet = false;

// True when the allocation asked for now is the one to fail.
bool FailsNow() {
  if (allocationsBeforeFailure < 0) return false;
  if (allocationsBeforeFailure-- > 0) return false;
  failureMet = true;
  return true;
}

void* Allocate(std::size_t bytes) {
  if (FailsNow()) return nullptr;
  return std::malloc(bytes == 0 ? 1 : bytes);
}

void* AllocateAligned(std::size_t bytes, std::align_val_t alignment) {
  if (FailsNow()) return nullptr;
  const auto align = static_cast<std::size_t>(alignment);
  return std::aligned_alloc(align, (bytes + align - 1) / align * align);
}

void* AllocateOrThrow(void* memory) {
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

}  // namespace

void* operator new(std::size_t bytes) { return AllocateOrThrow(Allocate(bytes)); }
void* operator new[](std::size_t bytes) { return AllocateOrThrow(Allocate(bytes)); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return Allocate(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return Allocate(bytes); }
void* operator new(std::size_t bytes, std::align_val_t alignment) {
  return AllocateOrThrow(AllocateAligned(bytes, alignment));
}
void* operator new[](std::size_t bytes, std::align_val_t alignment) {
  return AllocateOrThrow(AllocateAligned(bytes, alignment));
}
void* operator new(std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(bytes, alignment);
}
void* operator new[](std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(bytes, alignment);
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }

namespace {

// While it lives, the allocation after `before` others fails.
class FailingAllocation {
 public:
  explicit FailingAllocation(long before) {
    failureMet = false;
    allocationsBeforeFailure = before;
  }
  FailingAllocation(const FailingAllocation&) = delete;
  FailingAllocation& operator=(const FailingAllocation&) = delete;
  ~FailingAllocation() { allocationsBeforeFailure = -1; }
};

// A leaf A, B after A, and C after A, collapsed over c1 and c2 after c1. By
// hand, for time type 11: A 0-2, B 2-5, C 2-6; c1 and c2 share C's span in
// the order of their own solve, c1 2-4 and c2 4-6; the project 0-6.
ActivityTree Project() {
  return ActivityTreeBuilder("Project")
      .Child("A", 2.0)
      .Child("B", 3.0)
      .Child("C", 4.0)
      .Child("c1", 1.0, "C")
      .Child("c2", 1.0, "C")
      .Precedence("A", "B")
      .Precedence("A", "C")
      .Precedence("c1", "c2")
      .Collapsed("C")
      .Build();
}

struct Expected {
  const char* activity;
  Span span;
};

// The times of the project when B lasts `durationOfB`, B starting at 2.
std::vector<Expected> ProjectTimes(double durationOfB) {
  return {{"Project", {0.0, 6.0}}, {"A", {0.0, 2.0}},  {"B", {2.0, 2.0 + durationOfB}},
          {"C", {2.0, 6.0}},       {"c1", {2.0, 4.0}}, {"c2", {4.0, 6.0}}};
}

// Time type 11 lives in time group 3 with flag 0.
void ExpectActivityTimes(const ActivityTree& tree, const std::vector<Expected>& expected) {
  for (const Expected& entry : expected) {
    VKTITimedActivity* activity = tree[entry.activity];
    const Span span{activity->GetStartTime(3, 0), activity->GetEndTime(3, 0)};
    EXPECT_EQ(span, entry.span) << entry.activity;
  }
}

void ExpectRecordTimes(const ActivityTree& tree, const ORXHashObject& results, const std::vector<Expected>& expected) {
  for (const Expected& entry : expected) {
    EXPECT_EQ(RecordSpanOf(results, tree.Handle(entry.activity)), entry.span) << entry.activity;
  }
}

// Runs `scenario` with the first allocation of its failing part failing,
// then the second, and so on until one run meets no failure; answers how
// many runs met one.
template <class Scenario>
long FailEachAllocationInTurn(Scenario&& scenario) {
  long failed = 0;
  for (long before = 0; before < 100000; ++before) {
    SCOPED_TRACE("allocation " + std::to_string(before) + " fails");
    failureMet = false;
    scenario(before);
    if (!failureMet) return failed;
    ++failed;
    if (::testing::Test::HasFailure()) return failed;
  }
  ADD_FAILURE() << "the solve never ended without meeting the failure";
  return failed;
}

// [v, v], or [v, unbounded) when `exactly` is false.
ORXVeltValueInterval From(std::int64_t value, bool exactly) {
  ORXVeltValueInterval range;
  range.SetMin(ORXVeltValue(value));
  if (exactly) range.SetMax(ORXVeltValue(value));
  return range;
}

// A task A of length 20, a task B of length 30 at least 5 after A's end: by
// hand, B starts at 25. A statement refused for want of memory leaves the
// network short of it, so that no Propagate may answer values.
TEST(AllocationFailure, AVeltNetworkShortOfAStatementDoesNotPropagate) {
  const long failed = FailEachAllocationInTurn([](long before) {
    std::unique_ptr<ORXVeltManager> manager(ORXVeltManager::Create(0, 4, false));
    ASSERT_NE(manager, nullptr);
    bool refused = false;
    HRESULT propagated = S_OK;
    {
      const FailingAllocation failing(before);
      for (const HRESULT answer : {manager->DeclareTask("A"), manager->DeclareTask("B"),
                                   manager->RestrictTask("A", ORXVeltTaskLength, From(20, true), true),
                                   manager->RestrictTask("B", ORXVeltTaskLength, From(30, true), true),
                                   manager->AddTemporalRelation("A", "B", ORXVeltEndToStart, From(5, false), 1, "")}) {
        // A statement on a variable whose declaration was refused is refused too.
        EXPECT_TRUE(answer == S_OK || answer == E_OUTOFMEMORY || (refused && answer == E_INVALIDARG)) << answer;
        refused = refused || answer == E_OUTOFMEMORY;
      }
      propagated = manager->Propagate(1, 0, 0, false);
    }
    std::int64_t start = -1;
    if (refused) {
      EXPECT_EQ(propagated, E_OUTOFMEMORY);
    }
    if (propagated == E_OUTOFMEMORY) {
      EXPECT_TRUE(FAILED(manager->GetTaskValue("B", ORXVeltTaskStart, start)));
      ASSERT_FALSE(manager->GetErrors().empty());
      EXPECT_STREQ(manager->GetErrors().front().message.c_str(), ORXVeltOutOfMemoryMessage);
      return;
    }
    EXPECT_EQ(propagated, S_OK);
    EXPECT_EQ(manager->GetTaskValue("B", ORXVeltTaskStart, start), S_OK);
    EXPECT_EQ(start, 25);
  });
  EXPECT_GT(failed, 0);
}

TEST(AllocationFailure, AFullSolveFailsWithTheWarningOrGivesTheRightTimes) {
  const std::string outOfMemory = VKTOutOfMemoryWarningText().Text();
  ASSERT_FALSE(outOfMemory.empty());
  const long failed = FailEachAllocationInTurn([&outOfMemory](long before) {
    ActivityTree tree = Project();
    ORXHandle<VKTModelTimeSolver> solver(new VKTModelTimeSolver());
    solver->Release();  // the handle keeps the one reference it took
    ORXUnicodeString warnings;
    try {
      const FailingAllocation failing(before);
      solver->FullSolve(tree.Handle("Project"), warnings, 1, 4);
    } catch (const std::bad_alloc&) {
      ADD_FAILURE() << "std::bad_alloc reached the caller";
      return;
    }
    if (warnings.Text() != outOfMemory) {
      EXPECT_EQ(warnings.Text(), "") << "a failure the solve got over leaves no warning";
      ExpectActivityTimes(tree, ProjectTimes(3.0));
    }
    ORXUnicodeString again;
    solver->FullSolve(tree.Handle("A"), again, 1, 4);
    EXPECT_EQ(again.Text(), "") << "the next solve runs";
    ExpectActivityTimes(tree, ProjectTimes(3.0));
  });
  EXPECT_GT(failed, 10);
}

// The editable network keeps its tree and the Velt networks of its solves:
// after a failure, its next solves, before and after an edit, are right;
// a failure while the collapsed activity is spread releases its expansion.
TEST(AllocationFailure, TheEditableNetworkSolvesRightAfterAFailedSolve) {
  const std::string outOfMemory = VKTOutOfMemoryWarningText().Text();
  const long failed = FailEachAllocationInTurn([&outOfMemory](long before) {
    ActivityTree tree = Project();
    ORXHandle<VKTModelCustomizedTimeSolver> network(new VKTModelCustomizedTimeSolver(tree.Handle("Project"), 1, 4));
    network->Release();  // the handle keeps the one reference it took
    network->CreateSolversFromDatabaseModel();
    network->LinkSolversFromDatabaseModel();
    ORXHashObject results;
    ORXUnicodeString warnings;
    network->FullSolve(VKTITimedActivityTimeType(11), results, warnings);
    ReleaseResults(results);
    ASSERT_EQ(network->ChangeDurationSolver(tree.Handle("B"), 1.0), S_OK);
    try {
      const FailingAllocation failing(before);
      network->FullSolve(VKTITimedActivityTimeType(11), results, warnings);
    } catch (const std::bad_alloc&) {
      ADD_FAILURE() << "std::bad_alloc reached the caller";
      ReleaseResults(results);
      return;
    }
    if (warnings.Text() != outOfMemory) {
      EXPECT_EQ(warnings.Text(), "") << "a failure the solve got over leaves no warning";
      ExpectRecordTimes(tree, results, ProjectTimes(1.0));
    }
    ReleaseResults(results);

    network->FullSolve(VKTITimedActivityTimeType(11), results, warnings);
    EXPECT_EQ(warnings.Text(), "");
    ExpectRecordTimes(tree, results, ProjectTimes(1.0));
    ReleaseResults(results);
    ASSERT_EQ(network->ChangeDurationSolver(tree.Handle("B"), -1.0), S_OK);
    network->FullSolve(VKTITimedActivityTimeType(11), results, warnings);
    EXPECT_EQ(warnings.Text(), "");
    ExpectRecordTimes(tree, results, ProjectTimes(3.0));
    ReleaseResults(results);
  });
  EXPECT_GT(failed, 10);
}

}  // namespace
