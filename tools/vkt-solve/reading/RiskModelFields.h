// The fields of a JSON model that only a risk run reads: the model reader
// passes over them, and the risk reader (RiskModelReader.h) reads them.
#pragma once

#include <string_view>

inline bool IsRiskActivityField(std::string_view name) { return name == "uncertainDuration"; }
inline bool IsRiskTopField(std::string_view name) { return name == "risk"; }
