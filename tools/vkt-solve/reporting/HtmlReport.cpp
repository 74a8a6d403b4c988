/*
 * Splices the schedule's JSON into the prebuilt page: first the text before the marker, then the
 * data in the marker's place, then the text after it.
 */
#include "HtmlReport.h"

#include "HtmlReportData.h"
#include "HtmlReportPage.h"

std::string RenderHtmlReport(const ScheduleReport& report, const HtmlReportOptions& options,
                             const std::string& riskData) {
  const std::string_view page = HtmlReportPage();
  const std::size_t marker = page.find(htmlReportDataMarker);
  std::string html(page.substr(0, marker));
  html += HtmlReportData(report, options, riskData);
  html += page.substr(marker + htmlReportDataMarker.size());
  return html;
}
