/*
 * A linear search by family and variant serves both reading and adding, and a variant of 0 in the
 * first slot marks the whole store as empty.
 */
#include "StoredQueries.h"

#include <utility>

StoredQueries::StoredQueries(StoredQueries&& other) noexcept
    : _first{other._first.family, std::exchange(other._first.variant, 0), std::move(other._first.answer)},
      _others(std::move(other._others)) {}

// Members die in reverse order, which would release _others first; the local dies at the closing
// brace, ahead of them.
StoredQueries::~StoredQueries() {
  // The first query is released before the others, as it was given first.
  StoredQueryAnswer first = std::move(_first.answer);
  // Code that a release runs then finds the store empty.
  _first.variant = 0;
}

template <class Store>
auto* StoredQueries::FindIn(Store& store, PrecedenceFamily family, int variant) {
  using Answer = decltype(&store._first.answer);
  if (store._first.variant == 0) return static_cast<Answer>(nullptr);
  if (store._first.family == family && store._first.variant == variant) return &store._first.answer;
  if (store._others == nullptr) return static_cast<Answer>(nullptr);
  for (auto& query : *store._others)
    if (query.family == family && query.variant == variant) return static_cast<Answer>(&query.answer);
  return static_cast<Answer>(nullptr);
}

const StoredQueryAnswer* StoredQueries::Find(PrecedenceFamily family, int variant) const {
  return FindIn(*this, family, variant);
}

StoredQueryAnswer& StoredQueries::FindOrAdd(PrecedenceFamily family, int variant) {
  if (_first.variant == 0) {
    _first.family = family;
    _first.variant = variant;
    return _first.answer;
  }
  if (StoredQueryAnswer* found = FindIn(*this, family, variant)) return *found;
  if (_others == nullptr) _others = std::make_unique<std::vector<Query>>();
  // Growth may move the answers in this list, so a reference into it holds only until another
  // query is added.
  return _others->emplace_back(Query{family, variant, {}}).answer;
}
