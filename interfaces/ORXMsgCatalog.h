// Message catalogs: texts kept in catalog files outside the code, one file
// per catalog, "<catalog>.CATNls", holding lines of the form
//     Key = "text";
// Catalogs are searched in the directories of the environment variable
// ORX_CATALOG_PATH (separated by ':'), then in the directories added with
// AddSearchDirectory, then next to the program (../share/VKTTimeSolver/catalogs
// and ./catalogs relative to the executable).
#pragma once

#include <string>
#include <vector>

#include "ORXUnicodeString.h"

class ORXMsgCatalog {
 public:
  // The text of `key` in `catalog`, with "/p1", "/p2", ... replaced by the
  // parameters; `defaultText` when the catalog or the key is absent.
  static ORXUnicodeString BuildMessage(const char* catalog, const char* key,
                                       const std::vector<ORXUnicodeString>& parameters = {},
                                       const ORXUnicodeString& defaultText = ORXUnicodeString());

  static void AddSearchDirectory(const std::string& directory);
  // Forgets the added directories and every catalog read so far.
  static void ResetForTests();
};
