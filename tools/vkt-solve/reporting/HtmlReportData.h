// The schedule as the HTML report's scripts read it: one JSON object, laid
// out in columns (one array per field) so that large plans stay compact.
#pragma once

#include <string>

#include "HtmlReport.h"
#include "ScheduleReport.h"

// The JSON text of `report`, safe inside an HTML <script> element: no '<',
// '>' or '&' appears in it unescaped, whatever the names hold. `riskData`
// (a JSON object, or empty for none) becomes its "risk".
std::string HtmlReportData(const ScheduleReport& report, const HtmlReportOptions& options = {},
                           const std::string& riskData = "");
