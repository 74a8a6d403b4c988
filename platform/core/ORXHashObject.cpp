#include "ORXHashObject.h"

ORXHashObject::ORXHashObject(int expectedSize) {
  if (expectedSize > 0) _entries.reserve(static_cast<std::size_t>(expectedSize));
}

int ORXHashObject::Insert(const void* key, void* value) {
  if (key == nullptr) return 0;
  _entries[key] = value;
  return 1;
}

void* ORXHashObject::Get(const void* key) const {
  const auto found = _entries.find(key);
  return found == _entries.end() ? nullptr : found->second;
}

int ORXHashObject::Remove(const void* key) { return _entries.erase(key) > 0 ? 1 : 0; }

void ORXHashObject::ForEach(const std::function<void(const void*, void*)>& visit) const {
  for (const auto& [key, value] : _entries) visit(key, value);
}
