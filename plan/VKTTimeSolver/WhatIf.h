// A what-if session: the editable network of a plan, built and linked once,
// then edited and solved as often as needed. The edits change the network
// only, never the plan, and each solve re-solves what the edits touched.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "VKTTimeSolver/Plan.h"
#include "VKTTimeSolver/Schedule.h"

namespace vkt {

class WhatIfSession {
 public:
  // Builds and links the network of `plan` for the time types of `options`.
  explicit WhatIfSession(const Plan& plan, const SolveOptions& options = {});
  WhatIfSession(const WhatIfSession&) = delete;
  WhatIfSession& operator=(const WhatIfSession&) = delete;
  WhatIfSession(WhatIfSession&&) noexcept;
  WhatIfSession& operator=(WhatIfSession&&) noexcept;
  ~WhatIfSession();

  // Activities are named by id, by a fake's label, or by a name that one
  // activity alone carries. Each edit throws vkt::Error when refused; edits
  // cost the same whatever came before them.
  void SetDuration(const std::string& activity, double duration);
  // Adds a link meaning what the same link of a plan means, lag range
  // included; a start-to-finish link needs a maximum lag here, and a link
  // whose record the network holds already is refused.
  void AddLink(const Link& link);
  // Removes the successor's link of `type` to the predecessor, as an edit or
  // the plan states it; without a type, every relation between the two.
  void RemoveLink(const std::string& predecessor, const std::string& successor,
                  std::optional<LinkType> type = std::nullopt);
  // Adds a placeholder child of `parent`; answers its label "fake-N".
  std::string AddFake(const std::string& parent, double duration);
  void Move(const std::string& activity, const std::string& oldParent, const std::string& newParent);

  // Solves the edited network.
  Schedule Solve();

 private:
  struct State;
  std::unique_ptr<State> _state;
};

}  // namespace vkt
