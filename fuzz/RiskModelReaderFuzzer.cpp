// The risk inputs of a JSON model on any text: a fault names the file, and
// every distribution read draws, at any probability, a finite duration
// within its least and greatest one, never falling as the probability grows.
#include <cmath>

#include "FuzzCheck.h"
#include "JsonModelReader.h"
#include "RiskModelReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ModelDescription model;
  std::string error;
  if (!ReadJsonModel(text, "fuzz.json", model, error)) return 0;
  RiskModel risk;
  if (!ReadRiskModel(text, "fuzz.json", model, risk, error)) {
    FuzzCheck(error.rfind("fuzz.json: ", 0) == 0, "a fault of the risk inputs names the file", error);
    return 0;
  }
  for (const RiskModelDuration& uncertain : risk.durations) {
    FuzzCheck(uncertain.activity > 0 && uncertain.activity < model.activities.size(), "a duration names an activity");
    double before = -1.0;
    for (const double probability : {1e-12, 0.01, 0.25, 0.5, 0.75, 0.99, 1.0 - 1e-12}) {
      const double duration = uncertain.duration.Quantile(probability);
      FuzzCheck(std::isfinite(duration), "a drawn duration is finite");
      FuzzCheck(duration >= uncertain.duration.Least() && duration <= uncertain.duration.Greatest(),
                "a drawn duration lies within the distribution");
      FuzzCheck(duration >= before, "durations do not fall as the probability grows");
      before = duration;
    }
  }
  for (const RiskModelEvent& event : risk.events) {
    FuzzCheck(event.probability >= 0.0 && event.probability <= 1.0, "an event's probability lies in [0, 1]");
  }
  return 0;
}
