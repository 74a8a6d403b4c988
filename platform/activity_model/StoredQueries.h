// The precedence queries a reference activity has been given, each under its
// family and variant, in the order they were first given. The first one sits
// in the activity itself, since most activities answer one query; the others
// go into a list made for the second. When the store dies, the answers are
// released in that order.
#pragma once

#include <memory>
#include <vector>

#include "PrecedenceQuery.h"
#include "StoredQueryAnswer.h"

class StoredQueries {
 public:
  struct Query {
    PrecedenceFamily family = PrecedenceFamily::Predecessor;
    // 0 while the query holds nothing.
    int variant = 0;
    StoredQueryAnswer answer;
  };

  StoredQueries() = default;
  StoredQueries(const StoredQueries&) = delete;
  StoredQueries& operator=(const StoredQueries&) = delete;
  // The store taken from leaves `other` empty.
  StoredQueries(StoredQueries&& other) noexcept;
  StoredQueries& operator=(StoredQueries&&) = delete;
  ~StoredQueries();

  // The answer of that query, or null when it was never given.
  const StoredQueryAnswer* Find(PrecedenceFamily family, int variant) const;
  // The answer of that query, added empty when it was never given.
  StoredQueryAnswer& FindOrAdd(PrecedenceFamily family, int variant);

  // Calls `visit` with each query in the order the queries were first given.
  template <class Visit>
  void ForEach(Visit&& visit) const {
    if (_first.variant == 0) return;
    visit(_first);
    if (_others == nullptr) return;
    for (const Query& query : *_others) visit(query);
  }

 private:
  // The answer of that query in `store`, const or not, or null.
  template <class Store>
  static auto* FindIn(Store& store, PrecedenceFamily family, int variant);

  Query _first;
  std::unique_ptr<std::vector<Query>> _others;
};
