// Small worlds for the tests of the unit solver node: owning pointers to
// nodes, nodes that count their destruction, and activities that log when
// they are destroyed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ReferenceActivity.h"
#include "network/VKTUnitTimeSolver.h"

namespace network_tests {

// Releases the reference that a test holds on a node.
struct ReleaseNode {
  void operator()(VKTUnitTimeSolver* node) const { node->Release(); }
};
using NodePointer = std::unique_ptr<VKTUnitTimeSolver, ReleaseNode>;

// A node of `activity` whose first reference the pointer holds.
inline NodePointer NewNode(const VKTITimedActivity_var& activity = {}) {
  return NodePointer(new VKTUnitTimeSolver(activity));
}

// A node that counts itself in `liveCount` while it exists.
class CountedNode : public VKTUnitTimeSolver {
 public:
  CountedNode(const VKTITimedActivity_var& activity, int& liveCount)
      : VKTUnitTimeSolver(activity), _liveCount(liveCount) {
    ++_liveCount;
  }

 protected:
  ~CountedNode() override { --_liveCount; }

 private:
  int& _liveCount;
};

// An activity that appends its name to `log` when it is destroyed, and
// first runs `onDestroy` when one is set.
class LoggedActivity : public ReferenceActivity {
 public:
  LoggedActivity(const std::string& name, std::vector<std::string>& log, std::function<void()> onDestroy)
      : ReferenceActivity(name), _name(name), _log(log), _onDestroy(std::move(onDestroy)) {}

  // A new activity in a handle that holds its only reference.
  static VKTITimedActivity_var Create(const std::string& name, std::vector<std::string>& log,
                                      std::function<void()> onDestroy = {}) {
    auto* activity = new LoggedActivity(name, log, std::move(onDestroy));
    VKTITimedActivity_var handle(activity);
    activity->Release();
    return handle;
  }

 protected:
  ~LoggedActivity() override {
    if (_onDestroy) _onDestroy();
    _log.push_back(_name);
  }

 private:
  std::string _name;
  std::vector<std::string>& _log;
  std::function<void()> _onDestroy;
};

}  // namespace network_tests
