// One integer preference of a repository for the life of the object: the
// repository is created for it, or left absent, and deleted afterwards.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "ORXSysPreferenceRepository.h"

class ScopedPreference {
 public:
  // With no value the repository exists without the key; with no repository
  // at all, use ScopedPreference::Absent.
  ScopedPreference(std::string repository, const std::string& key, std::optional<int> value)
      : _repository(std::move(repository)) {
    ORXSysPreferenceRepository::DeletePreferenceRepository(_repository.c_str());
    ORXSysPreferenceRepository* created = ORXSysPreferenceRepository::CreatePreferenceRepository(_repository.c_str());
    if (value) created->WritePreference(key.c_str(), *value);
  }
  // Makes sure that the repository does not exist.
  static void Absent(const std::string& repository) {
    ORXSysPreferenceRepository::DeletePreferenceRepository(repository.c_str());
  }
  ScopedPreference(const ScopedPreference&) = delete;
  ScopedPreference& operator=(const ScopedPreference&) = delete;
  ~ScopedPreference() { ORXSysPreferenceRepository::DeletePreferenceRepository(_repository.c_str()); }

 private:
  std::string _repository;
};

// The limit of unit solvers a walk takes, for the life of the object.
class ScopedMaxUnitSolvers : public ScopedPreference {
 public:
  explicit ScopedMaxUnitSolvers(std::optional<int> value)
      : ScopedPreference("VKTTimeSolverPreferences", "MaxUnitSolvers", value) {}
};
