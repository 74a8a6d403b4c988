// Preference repositories: named sets of integer settings, kept in memory.
// A host program or a test creates and fills them; until then they are absent.
#pragma once

#include <map>
#include <string>

#include "ORXResult.h"

class ORXSysPreferenceRepository {
 public:
  // The repository `name`, or null when nobody created it.
  static ORXSysPreferenceRepository* GetPreferenceRepository(const char* name);
  // The repository `name`, created empty when absent.
  static ORXSysPreferenceRepository* CreatePreferenceRepository(const char* name);
  static void DeletePreferenceRepository(const char* name);
  static void DeleteAllRepositories();

  // Reads `key` into `value`: S_OK, or E_FAIL with `value` unchanged.
  HRESULT ReadPreference(const char* key, int& value, int flags) const;
  void WritePreference(const char* key, int value);

 private:
  std::map<std::string, int> _values;
};
