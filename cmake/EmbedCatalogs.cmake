# Writes a C++ source that holds the texts of the message catalogs, so that
# the library carries them whatever folder it runs from.
#   cmake -DOUTPUT=file.cpp "-DCATALOGS=a.CATNls;b.CATNls" -P EmbedCatalogs.cmake
# A catalog line reads  Key = "text";  (a trailing // comment allowed); the
# text's escapes \" \\ and \n mean what they mean in C++, any other backslash
# stays as written, so it is doubled.

foreach(required OUTPUT CATALOGS)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "EmbedCatalogs.cmake needs -D${required}=...")
  endif()
endforeach()

string(ASCII 2 escapedBackslash)
set(entries "")
foreach(catalog IN LISTS CATALOGS)
  get_filename_component(catalogName ${catalog} NAME_WE)
  file(STRINGS ${catalog} lines ENCODING UTF-8)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "\r$" "" line "${line}")
    string(REGEX MATCH [[^[ 	]*([^ 	="\]+)[ 	]*=[ 	]*"(([^"\\]|\\.)*)"[ 	]*;[ 	]*(//.*)?$]]
           matched "${line}")
    if(NOT matched)
      continue()
    endif()
    set(key "${CMAKE_MATCH_1}")
    set(text "${CMAKE_MATCH_2}")
    string(REPLACE [[\\]] "${escapedBackslash}" text "${text}")
    string(REGEX REPLACE [[\\([^n"])]] [[\\\\\1]] text "${text}")
    string(REPLACE "${escapedBackslash}" [[\\]] text "${text}")
    string(APPEND entries "    {\"${catalogName}\", \"${key}\", \"${text}\"},\n")
  endforeach()
endforeach()

set(source [[// Generated at build time from the message catalogs; not to be edited.
#include <cstring>

#include "VKTDefaultCatalogTexts.h"

namespace {

struct CatalogText {
  const char* catalog;
  const char* key;
  const char* text;
};

const CatalogText catalogTexts[] = {
@ENTRIES@    {nullptr, nullptr, nullptr},
};

}  // namespace

// The last text of `key` in `catalog`, as a later line of a catalog file
// replaces an earlier one; null when the catalogs had none.
const char* VKTDefaultCatalogText(const char* catalog, const char* key) {
  if (catalog == nullptr || key == nullptr) return nullptr;
  const char* found = nullptr;
  for (const CatalogText& entry : catalogTexts) {
    if (entry.catalog == nullptr) break;
    if (std::strcmp(entry.catalog, catalog) == 0 && std::strcmp(entry.key, key) == 0) {
      found = entry.text;
    }
  }
  return found;
}
]])
string(REPLACE "@ENTRIES@" "${entries}" source "${source}")
file(WRITE ${OUTPUT}.new "${source}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
