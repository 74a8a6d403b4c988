// Whether a run gives its model back piece by piece when it ends, or leaves
// it to the end of the process, which returns all its memory at once. A
// large model takes as long to tear down as to read, so the tool leaves it;
// tests and sanitizer builds free everything.
#pragma once

#include <memory>
#include <new>
#include <vector>

enum class ModelTeardown { Free, AtProcessExit };

// Keeps `object` until the process ends, reachable from a list that is never
// destroyed, so that it is neither torn down nor reported as a leak. Without
// memory for the list it is let go unreached: tearing it down is what this
// avoids, and it may take more stack than a thread has.
template <class Object>
void LeaveToProcessExit(std::unique_ptr<Object> object) noexcept {
  try {
    static auto* const kept = new std::vector<std::shared_ptr<const void>>();
    kept->reserve(kept->size() + 1);
    std::shared_ptr<const void> shared(std::move(object));
    kept->push_back(std::move(shared));
  } catch (const std::bad_alloc&) {
    (void)object.release();
  }
}

// Owns `object` and, when it goes and the teardown is AtProcessExit, leaves
// the object to the process's end instead of destroying it.
template <class Object>
class TeardownAtEnd {
 public:
  TeardownAtEnd(std::unique_ptr<Object> object, ModelTeardown teardown)
      : _object(std::move(object)), _teardown(teardown) {}
  TeardownAtEnd(const TeardownAtEnd&) = delete;
  TeardownAtEnd& operator=(const TeardownAtEnd&) = delete;
  ~TeardownAtEnd() {
    if (_teardown == ModelTeardown::AtProcessExit) LeaveToProcessExit(std::move(_object));
  }

  Object& operator*() const { return *_object; }
  Object* operator->() const { return _object.get(); }

 private:
  std::unique_ptr<Object> _object;
  ModelTeardown _teardown;
};
