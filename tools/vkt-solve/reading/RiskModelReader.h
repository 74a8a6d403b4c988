// Reads the risk inputs of a JSON model that ReadJsonModel has read into
// `model`:
//   activity:  "uncertainDuration": {"distribution": "triangular", "min": 2,
//              "mostLikely": 4, "max": 9}  (also "pert" with an optional
//              "shape", "uniform", "lognormal" by "p10" and "p90" or by
//              "mean" and "sd", "discrete" with "values" and "probabilities")
//   top level: "risk": {"correlations": [{"activities": [IDS],
//              "rankCorrelation": R}], "events": [{"id": ID, "probability": P,
//              "addedDuration": D, "activities": [IDS]}]}
// A fault names the file and the JSON path of the field.
#pragma once

#include <string>

#include "ModelDescription.h"
#include "RiskModel.h"

bool ReadRiskModel(const std::string& text, const std::string& fileName, const ModelDescription& model, RiskModel& risk,
                   std::string& error);
