// The report's print as a PDF document, made by the system's chromium in
// headless mode from the page in a private temporary folder.
#pragma once

#include <string>

// Prints `page` (a whole report page) and answers the PDF's bytes in `pdf`;
// false with `error` set when chromium is not installed or fails.
bool PrintHtmlReportToPdf(const std::string& page, std::string& pdf, std::string& error);
