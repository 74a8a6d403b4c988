#include "ORXHashObject.h"

#include <atomic>
#include <utility>

namespace {

// The source of every table's stamps, so that no two tables, nor one table
// at two moments with different entries, share a stamp.
std::atomic<std::uint64_t> nextStamp{1};

}  // namespace

ORXHashObject::ORXHashObject(int expectedSize) {
  if (expectedSize > 0) _entries.reserve(static_cast<std::size_t>(expectedSize));
  Restamp();
}

ORXHashObject::ORXHashObject(const ORXHashObject& other) : _entries(other._entries) { Restamp(); }

ORXHashObject& ORXHashObject::operator=(const ORXHashObject& other) {
  if (this != &other) _entries = other._entries;
  Restamp();
  return *this;
}

ORXHashObject::ORXHashObject(ORXHashObject&& other) noexcept : _entries(std::move(other._entries)) {
  other._entries.clear();
  other.Restamp();
  Restamp();
}

ORXHashObject& ORXHashObject::operator=(ORXHashObject&& other) noexcept {
  if (this != &other) {
    _entries = std::move(other._entries);
    other._entries.clear();
    other.Restamp();
  }
  Restamp();
  return *this;
}

int ORXHashObject::Insert(const void* key, void* value) {
  if (key == nullptr) return 0;
  _entries[key] = value;
  Restamp();
  return 1;
}

void* ORXHashObject::Get(const void* key) const {
  const auto found = _entries.find(key);
  return found == _entries.end() ? nullptr : found->second;
}

int ORXHashObject::Remove(const void* key) {
  Restamp();
  return _entries.erase(key) > 0 ? 1 : 0;
}

void ORXHashObject::RemoveAll() {
  _entries.clear();
  Restamp();
}

void ORXHashObject::ForEach(const std::function<void(const void*, void*)>& visit) const {
  for (const auto& [key, value] : _entries) visit(key, value);
}

void ORXHashObject::Restamp() { _stamp = nextStamp.fetch_add(1, std::memory_order_relaxed); }
