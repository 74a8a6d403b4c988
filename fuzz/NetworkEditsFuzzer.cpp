// Random edit sequences on the editable network: a model and its edits drawn
// from the input, the network solved after every edit, each solve checked
// against a fresh network given the same edits and solved once.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "support/RandomEditedNetwork.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RandomChoices choices(data, size);
  RandomModelShape shape;
  shape.activities = 2 + choices.Below(12);
  shape.relations = choices.Below(14);
  shape.collapsedPercent = choices.Below(70);
  const RandomModel model = MakeRandomModel(choices, shape);
  const std::vector<NetworkEdit> edits = MakeRandomEdits(choices, model, 1 + choices.Below(8));
  const std::string difference = FirstDifference(model, edits);
  FuzzCheck(difference.empty(), "an edited network solves as a fresh network with the same edits", difference);
  return 0;
}
