// The lists of a model description: child lists and query answers lie in
// stores of the description, which grow and are copied with the spans that
// point into them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "ModelDescription.h"

namespace {

// An activity's children and query answers as text: "1 2 | P1: 3 4 | S5: 0".
std::string ListsOf(const ModelActivity& activity) {
  std::string text;
  for (const std::size_t child : activity.children) text += std::to_string(child) + " ";
  for (const ModelQuery& query : activity.queries) {
    text += std::string("| ") + (query.family == PrecedenceFamily::Predecessor ? "P" : "S") +
            std::to_string(query.variant) + ":";
    for (const ModelRelatedActivity& entry : query.entries) text += " " + std::to_string(entry.activity);
    text += " ";
  }
  return text;
}

// Root 0 over 1, 2 and 4; 3 under 1. Activity 1 answers 40 precedences and
// then a start-start query, activity 3 a start-start query: appended without
// room made first, so that the stores move several times on the way.
std::unique_ptr<ModelDescription> GrownModel() {
  auto model = std::make_unique<ModelDescription>();
  model->activities.resize(5);
  const std::pair<std::size_t, std::size_t> childAndParent[] = {{1, 0}, {2, 0}, {3, 1}, {4, 0}};
  for (const auto& [child, parent] : childAndParent) model->activities[child].parent = parent;
  model->SetChildrenFromParents();
  for (std::size_t answer = 0; answer < 40; ++answer) {
    model->AppendAnswer(1, PrecedenceFamily::Predecessor, 1, {answer % 5, 0.0, 0});
  }
  model->AppendAnswer(1, PrecedenceFamily::StartStart, 5, {2, 1.5, 0});
  model->AppendAnswer(3, PrecedenceFamily::StartStart, 5, {4, 0.0, 2});
  model->AppendAnswer(3, PrecedenceFamily::StartStart, 5, {0, 0.0, 2});
  return model;
}

std::string FortyPrecedences() {
  std::string text = "3 | P1:";
  for (std::size_t answer = 0; answer < 40; ++answer) text += " " + std::to_string(answer % 5);
  return text + " | S5: 2 ";
}

TEST(ModelDescription, ListsSurviveTheStoresGrowing) {
  const std::unique_ptr<ModelDescription> model = GrownModel();
  EXPECT_EQ(ListsOf(model->activities[0]), "1 2 4 ");
  EXPECT_EQ(ListsOf(model->activities[1]), FortyPrecedences());
  EXPECT_EQ(ListsOf(model->activities[2]), "");
  EXPECT_EQ(ListsOf(model->activities[3]), "| S5: 4 0 ");
  EXPECT_EQ(model->activities[1].queries[1].entries[0].delay, 1.5);
  EXPECT_EQ(model->activities[3].queries[0].entries[1].mode, 2);
}

// A copy, by construction or by assignment, keeps its lists when the
// original is gone (the sanitizer build sees any list left pointing into it).
TEST(ModelDescription, CopyHoldsListsOfItsOwn) {
  std::unique_ptr<ModelDescription> original = GrownModel();
  const ModelDescription constructed(*original);
  ModelDescription assigned;
  assigned = *original;
  original.reset();
  for (const ModelDescription* copy : {&constructed, static_cast<const ModelDescription*>(&assigned)}) {
    EXPECT_EQ(ListsOf(copy->activities[0]), "1 2 4 ");
    EXPECT_EQ(ListsOf(copy->activities[1]), FortyPrecedences());
    EXPECT_EQ(ListsOf(copy->activities[3]), "| S5: 4 0 ");
  }
}

}  // namespace
