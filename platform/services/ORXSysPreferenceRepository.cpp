/*
 * Keeps named sets of integer preferences in memory, in one process-wide map that owns them;
 * callers get plain pointers, valid until the name is deleted.
 */
#include "ORXSysPreferenceRepository.h"

#include <memory>

namespace {

using RepositoryRegistry = std::map<std::string, std::unique_ptr<ORXSysPreferenceRepository>>;

// Every repository of the process, owned here until deleted.
RepositoryRegistry& Registry() {
  static RepositoryRegistry registry;
  return registry;
}

}  // namespace

ORXSysPreferenceRepository* ORXSysPreferenceRepository::GetPreferenceRepository(const char* name) {
  if (name == nullptr) return nullptr;
  const auto found = Registry().find(name);
  return found != Registry().end() ? found->second.get() : nullptr;
}

ORXSysPreferenceRepository* ORXSysPreferenceRepository::CreatePreferenceRepository(const char* name) {
  if (name == nullptr) return nullptr;
  // For a new name operator[] adds an empty slot, filled below; for a known one it yields the
  // existing repository, whose values are kept.
  std::unique_ptr<ORXSysPreferenceRepository>& slot = Registry()[name];
  if (!slot) slot = std::make_unique<ORXSysPreferenceRepository>();
  return slot.get();
}

void ORXSysPreferenceRepository::DeletePreferenceRepository(const char* name) {
  if (name == nullptr) return;
  // Destroys the repository, so pointers obtained earlier for this name dangle; an unknown name
  // changes nothing.
  Registry().erase(name);
}

void ORXSysPreferenceRepository::DeleteAllRepositories() { Registry().clear(); }

// The flags select nothing in this in-memory store.
HRESULT ORXSysPreferenceRepository::ReadPreference(const char* key, int& value, int) const {
  if (key == nullptr) return E_FAIL;
  const auto found = _values.find(key);
  // On failure value is left untouched, so a default the caller put there survives.
  if (found == _values.end()) return E_FAIL;
  value = found->second;
  return S_OK;
}

void ORXSysPreferenceRepository::WritePreference(const char* key, int value) {
  if (key == nullptr) return;
  _values[key] = value;
}
