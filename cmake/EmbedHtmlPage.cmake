# Builds the page of the HTML report: reads PAGE (an HTML file), puts each
# style sheet and script that a marker "<!-- vkt:style NAME -->" or
# "<!-- vkt:script NAME -->" names (a file beside PAGE) in its place, and
# writes OUTPUT, a C++ source whose HtmlReportPage() answers the result.
#   cmake -DPAGE=report.html -DOUTPUT=HtmlReportPage.cpp -P EmbedHtmlPage.cmake
cmake_minimum_required(VERSION 3.25)

get_filename_component(page_dir "${PAGE}" DIRECTORY)
file(READ "${PAGE}" page)

string(REGEX MATCHALL "<!-- vkt:(style|script) [A-Za-z0-9_.-]+ -->" markers "${page}")
foreach(marker IN LISTS markers)
  string(REGEX REPLACE "<!-- vkt:(style|script) ([A-Za-z0-9_.-]+) -->" "\\1" kind "${marker}")
  string(REGEX REPLACE "<!-- vkt:(style|script) ([A-Za-z0-9_.-]+) -->" "\\2" name "${marker}")
  if(NOT EXISTS "${page_dir}/${name}")
    message(FATAL_ERROR "${PAGE}: ${marker} names a file that does not exist")
  endif()
  file(READ "${page_dir}/${name}" content)
  # The text goes inside a <style> or <script> element, which the first
  # closing tag of its kind would end early.
  string(TOLOWER "${content}" lowered)
  string(FIND "${lowered}" "</${kind}" closing)
  string(FIND "${lowered}" "<!--" comment)
  if(NOT closing EQUAL -1 OR NOT comment EQUAL -1)
    message(FATAL_ERROR "${page_dir}/${name}: must not contain \"</${kind}\" nor \"<!--\"")
  endif()
  string(REPLACE "${marker}" "<${kind}>\n/* ${name} */\n${content}</${kind}>" page "${page}")
endforeach()

string(FIND "${page}" "<!-- vkt:data -->" data_marker)
if(data_marker EQUAL -1)
  message(FATAL_ERROR "${PAGE}: the marker <!-- vkt:data --> is missing")
endif()

# The page as bytes, so that no character of it needs escaping in C++.
file(WRITE "${OUTPUT}.page" "${page}")
file(READ "${OUTPUT}.page" hex HEX)
file(REMOVE "${OUTPUT}.page")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.new" "// Generated from ${PAGE} by EmbedHtmlPage.cmake; do not edit.
#include \"HtmlReportPage.h\"

namespace {
constexpr unsigned char page[] = {
${bytes}
};
}  // namespace

std::string_view HtmlReportPage() { return {reinterpret_cast<const char*>(page), sizeof page}; }
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
