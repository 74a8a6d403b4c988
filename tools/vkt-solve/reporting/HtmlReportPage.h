// The page of the HTML report (the files in html/), with its style sheet and
// scripts put in at build time; the schedule's data goes where the marker
// `htmlReportDataMarker` stands.
#pragma once

#include <string_view>

inline constexpr std::string_view htmlReportDataMarker = "<!-- vkt:data -->";

std::string_view HtmlReportPage();
