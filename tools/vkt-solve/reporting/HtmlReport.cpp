#include "HtmlReport.h"

#include "HtmlReportData.h"
#include "HtmlReportPage.h"
#include "OutputFileSet.h"

std::string RenderHtmlReport(const ScheduleReport& report) {
  const std::string_view page = HtmlReportPage();
  const std::size_t marker = page.find(htmlReportDataMarker);
  std::string html(page.substr(0, marker));
  html += HtmlReportData(report);
  html += page.substr(marker + htmlReportDataMarker.size());
  return html;
}

// The page is made whole first and then written in one go, so that a fault
// leaves no half-written file behind.
bool WriteHtmlReport(const ScheduleReport& report, const std::string& path, std::string& error) {
  return WriteFileWhole(path, RenderHtmlReport(report), error);
}
