// Linking from the answers an activity hands over at once must give the same
// network as linking through its 23 queries: the same records in the same
// order with the same delays and modes, whatever the model holds, and it
// must never trust a link slot that another table or an older state of the
// same table noted.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ActivityTree.h"
#include "ActivityTreeBuilder.h"
#include "network/UnitSolverLists.h"
#include "network/VKTUnitTimeSolver.h"
#include "service/VKTTimeSolverService.h"
#include "support/PlainObject.h"

namespace {

// A random model: a tree with collapsed activities, repeated children,
// children that are their own ancestors, and queries of every family and
// variant whose entries name activities of the tree (the root and the
// owner itself included), activities of another tree, null and an object
// that is no activity, with delay and mode lists of any length.
struct RandomModel {
  ActivityTree tree;
  ActivityTree outside;
  ORXBaseUnknown_var plain;
};

RandomModel MakeRandomModel(unsigned seed) {
  std::mt19937 random(seed);
  const auto below = [&random](int bound) { return static_cast<int>(random() % static_cast<unsigned>(bound)); };
  const int count = 6 + below(40);
  ActivityTreeBuilder builder("A0");
  for (int index = 1; index < count; ++index) {
    const std::string name = "A" + std::to_string(index);
    builder.Child(name, below(4), "A" + std::to_string(below(index)));
    builder.StartTime(name, 3, 0, below(9) - 2);
    if (below(10) == 0) builder.Collapsed(name);
  }
  RandomModel model{builder.Build(), ActivityTreeBuilder("Elsewhere").Child("Stranger").Build(), PlainObject()};
  const std::vector<ReferenceActivity_var>& activities = model.tree.Activities();
  const auto any = [&]() { return activities[static_cast<std::size_t>(below(count))].Get(); };

  for (int repeated = below(3); repeated > 0; --repeated) any()->AddChild(any());
  for (const ReferenceActivity_var& owner : activities) {
    if (below(20) == 0) owner->SetOffersPrecedence(false);
    for (int queries = below(4); queries > 0; --queries) {
      const PrecedenceFamily family = static_cast<PrecedenceFamily>(below(4));
      PrecedenceQuery query;
      for (int entries = below(4); entries > 0; --entries) {
        const int draw = below(20);
        ORXBaseUnknown* related = draw == 0   ? nullptr
                                  : draw == 1 ? model.plain.Get()
                                  : draw == 2 ? model.outside["Stranger"]
                                  : draw == 3 ? owner.Get()
                                  : draw == 4 ? model.tree.Root()
                                              : any();
        query.related.Append(ORXBaseUnknown_var(related));
      }
      for (int delays = below(query.related.Size() + 2); delays > 0; --delays) query.delays.push_back(0.5 * below(6));
      for (int modes = below(query.related.Size() + 2); modes > 0; --modes) query.modes.push_back(below(3));
      owner->SetPrecedenceQuery(family, 1 + below(PrecedenceVariantCount(family)), std::move(query));
    }
  }
  return model;
}

// Lets every activity of the model offer its answers at once, or none.
void OfferRelations(const RandomModel& model, bool offers) {
  for (const ReferenceActivity_var& activity : model.tree.Activities()) activity->SetOffersRelations(offers);
}

// The records of every unit solver below and including the root, each
// other unit solver named by its breadth-first position.
std::string DescribeNetwork(VKTUnitTimeSolver* root) {
  std::vector<VKTUnitTimeSolver*> solvers{root};
  for (std::size_t next = 0; next < solvers.size(); ++next) {
    if (const ORXRawCollPV* children = ChildrenOf(*solvers[next]))
      for (void* child : *children) solvers.push_back(static_cast<VKTUnitTimeSolver*>(child));
  }
  std::map<const void*, std::size_t> positions;
  for (std::size_t position = 0; position < solvers.size(); ++position) positions.emplace(solvers[position], position);

  std::ostringstream text;
  const auto list = [&](const char* name, const ORXRawCollPV* others, const ORXRawColldouble* delays,
                        const ORXRawCollint* modes) {
    text << " " << name << "[";
    for (int entry = 1; others != nullptr && entry <= others->Size(); ++entry) {
      text << " " << positions.at((*others)[entry]);
      if (delays != nullptr) text << ":" << (*delays)[entry] << ":" << (*modes)[entry];
    }
    text << "]";
  };
  for (std::size_t position = 0; position < solvers.size(); ++position) {
    VKTUnitTimeSolver* solver = solvers[position];
    ORXRawCollPV* others = nullptr;
    text << position;
    solver->GetPredecessors(others);
    list("P", others, nullptr, nullptr);
    list("S", solver->Successors(), nullptr, nullptr);
    solver->GetStartStartLinks(others);
    list("SS", others, solver->StartStartDelays(), solver->StartStartModes());
    solver->GetEndEndLinks(others);
    list("EE", others, solver->EndEndDelays(), solver->EndEndModes());
    solver->GetDelayPredecessors(others);
    list("DP", others, solver->DelayPredecessorDelays(), solver->DelayPredecessorModes());
    text << " DS[";
    if (const ORXRawCollPV* successors = solver->DelaySuccessors()) {
      for (void* other : *successors) {
        text << " " << positions.at(other) << ":"
             << solver->GetDelaySuccessorMode(static_cast<VKTUnitTimeSolver*>(other));
      }
    }
    text << "]\n";
  }
  return text.str();
}

// The reference count of every activity of the model, in order.
std::vector<std::uint32_t> ReferenceCounts(const RandomModel& model) {
  std::vector<std::uint32_t> counts;
  for (const ReferenceActivity_var& activity : model.tree.Activities())
    counts.push_back(activity->ReferenceCountForTests());
  return counts;
}

// A service on `top` with its unit-solver tree built.
struct BuiltService {
  explicit BuiltService(ReferenceActivity* top)
      : root(new VKTUnitTimeSolver(VKTITimedActivity_var(top))), service(new VKTTimeSolverService(root, 0)) {
    service->BuildSolverTree(root);
  }
  ~BuiltService() {
    service->Release();
    root->Release();
  }
  BuiltService(const BuiltService&) = delete;
  BuiltService& operator=(const BuiltService&) = delete;

  VKTUnitTimeSolver* root;
  VKTTimeSolverService* service;
};

// What happens between the build of the service on the model's root and
// its linking.
using BetweenBuildAndLink = std::function<void(const RandomModel&, VKTTimeSolverService&)>;

// Builds a service on the model's root and links it, which must leave
// every reference count as it found it, and describes its network.
std::string LinkedNetwork(const RandomModel& model, const BetweenBuildAndLink& between = {}) {
  BuiltService built(model.tree.Root());
  if (between) between(model, *built.service);
  const std::vector<std::uint32_t> before = ReferenceCounts(model);
  built.service->LinkSolvers();
  EXPECT_EQ(ReferenceCounts(model), before);
  return DescribeNetwork(built.root);
}

}  // namespace

TEST(LinkThroughAnswers, GivesTheNetworkOfTheQueriesOnRandomModels) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const RandomModel model = MakeRandomModel(seed);
    OfferRelations(model, false);
    const std::string throughQueries = LinkedNetwork(model);
    OfferRelations(model, true);
    ASSERT_EQ(LinkedNetwork(model), throughQueries);

    // Some activities hand their answers over, the others are asked.
    std::mt19937 random(seed);
    for (const ReferenceActivity_var& activity : model.tree.Activities())
      activity->SetOffersRelations(random() % 2 == 0);
    ASSERT_EQ(LinkedNetwork(model), throughQueries);
  }
}

// The link slots hold the unit solvers that the last build or linking
// noted; a service whose table changed since, or whose table is another,
// must look its activities up. Another service that is released before
// the linking leaves slots naming freed unit solvers behind.
TEST(LinkThroughAnswers, NeverTrustsSlotsOfAnotherTableOrAnEarlierState) {
  const auto otherService = [](int topIndex, bool linked) {
    return [topIndex, linked](const RandomModel& model, VKTTimeSolverService&) {
      const auto& activities = model.tree.Activities();
      BuiltService other(activities[static_cast<std::size_t>(topIndex) % activities.size()].Get());
      if (linked) other.service->LinkSolvers();
    };
  };
  struct Case {
    const char* description;
    BetweenBuildAndLink between;
  };
  const Case cases[] = {
      {"another service built on the same root", otherService(0, false)},
      {"another service built and linked on the same root", otherService(0, true)},
      {"another service linked on a subtree", otherService(1, true)},
      {"the table edited after the build",
       [](const RandomModel& model, VKTTimeSolverService& service) {
         service.AddChild(VKTITimedActivity_var(model.outside["Stranger"]), VKTITimedActivity_var(model.tree.Root()));
       }},
      {"linked once already", [](const RandomModel&, VKTTimeSolverService& service) { service.LinkSolvers(); }},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.description);
    for (unsigned seed = 1; seed <= 60; ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed));
      const RandomModel model = MakeRandomModel(seed);
      OfferRelations(model, false);
      const std::string throughQueries = LinkedNetwork(model, testCase.between);
      OfferRelations(model, true);
      ASSERT_EQ(LinkedNetwork(model, testCase.between), throughQueries);
    }
  }
}
