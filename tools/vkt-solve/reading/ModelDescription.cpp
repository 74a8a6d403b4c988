/*
 * Keeps the lists of all activities in three shared stores and lets the activities and queries
 * hold spans into them. A span is a bare pointer, so whatever moves or copies a store has to point
 * the spans at the new place; that is done by taking each span's offset in the old store and
 * applying it to the new one. Child lists are built in one go from the parents, while answers are
 * appended one at a time and must arrive grouped by owner.
 */
#include "ModelDescription.h"

#include <algorithm>

namespace {

// The span of `count` values at `offset` of `store`; empty when there are none.
template <class T, class Store>
std::span<const T> SpanAt(const Store& store, std::size_t offset, std::size_t count) {
  if (count == 0) return {};
  return std::span<const T>(store.data() + offset, count);
}

// The place of a non-empty `span` in `store`.
template <class T, class Store>
std::size_t OffsetIn(const Store& store, std::span<const T> span) {
  // An empty span may have no pointer to subtract from; 0 does for it, since SpanAt ignores the
  // offset when the count is 0.
  return span.empty() ? 0 : static_cast<std::size_t>(span.data() - store.data());
}

}  // namespace

ModelDescription::ModelDescription(const ModelDescription& other)
    : timeDisplayed(other.timeDisplayed),
      activities(other.activities),
      hasRiskInputs(other.hasRiskInputs),
      notes(other.notes),
      linkedDurations(other.linkedDurations),
      lagMaxima(other.lagMaxima),
      startFinishRecords(other.startFinishRecords),
      durationStartFinishRecords(other.durationStartFinishRecords),
      deadlines(other.deadlines),
      lateActivities(other.lateActivities),
      dateConstraints(other.dateConstraints),
      leafStartLinks(other.leafStartLinks),
      time(other.time),
      _children(other._children),
      _queries(other._queries),
      _entries(other._entries),
      _lastOwner(other._lastOwner) {
  // The members copied so far still hold spans into the stores of `other`, which would dangle once
  // it is gone.
  TakeListPlaces(other);
}

ModelDescription& ModelDescription::operator=(const ModelDescription& other) {
  if (this == &other) return *this;
  // The spans set in the copy stay right because the move hands over its buffers rather than
  // copying the elements.
  ModelDescription copy(other);
  *this = std::move(copy);
  return *this;
}

void ModelDescription::TakeListPlaces(const ModelDescription& other) {
  for (std::size_t index = 0; index < activities.size(); ++index) {
    const ModelActivity& original = other.activities[index];
    ModelActivity& activity = activities[index];
    activity.children =
        SpanAt<std::size_t>(_children, OffsetIn(other._children, original.children), original.children.size());
    activity.queries =
        SpanAt<ModelQuery>(_queries, OffsetIn(other._queries, original.queries), original.queries.size());
  }
  for (std::size_t index = 0; index < _queries.size(); ++index) {
    const std::span<const ModelRelatedActivity> original = other._queries[index].entries;
    _queries[index].entries =
        SpanAt<ModelRelatedActivity>(_entries, OffsetIn(other._entries, original), original.size());
  }
}

void ModelDescription::SetChildrenFromParents() {
  // Where each parent's children begin, counted first and then summed.
  std::vector<std::size_t> begins(activities.size() + 1, 0);
  for (const ModelActivity& activity : activities) {
    if (activity.parent != ModelActivity::noParent) ++begins[activity.parent + 1];
  }
  // With parents none, 0, 0, 1 the counts 0, 2, 1, 0, 0 become the begins 0, 2, 3, 3, 3: activity
  // 0 owns places 0 and 1, activity 1 owns place 2.
  for (std::size_t index = 1; index < begins.size(); ++index) begins[index] += begins[index - 1];
  _children.assign(begins.back(), 0);
  // Write positions that move on as children are placed; `begins` has to stay unchanged for the
  // spans below.
  std::vector<std::size_t> filled(begins.begin(), begins.end() - 1);
  for (std::size_t index = 0; index < activities.size(); ++index) {
    const std::size_t parent = activities[index].parent;
    if (parent != ModelActivity::noParent) _children[filled[parent]++] = index;
  }
  for (std::size_t index = 0; index < activities.size(); ++index) {
    activities[index].children = SpanAt<std::size_t>(_children, begins[index], begins[index + 1] - begins[index]);
  }
}

void ModelDescription::GrowAnswerStores(std::size_t count) {
  Store<ModelQuery> queries;
  queries.reserve(count);
  queries.assign(_queries.begin(), _queries.end());
  Store<ModelRelatedActivity> entries;
  entries.reserve(count);
  entries.assign(_entries.begin(), _entries.end());
  // Offsets are taken in the old stores, so these must live until the swap. Swapping exchanges the
  // buffers, and the new spans stay valid.
  for (ModelActivity& activity : activities) {
    activity.queries = SpanAt<ModelQuery>(queries, OffsetIn(_queries, activity.queries), activity.queries.size());
  }
  for (std::size_t index = 0; index < _queries.size(); ++index) {
    const std::span<const ModelRelatedActivity> answers = _queries[index].entries;
    queries[index].entries = SpanAt<ModelRelatedActivity>(entries, OffsetIn(_entries, answers), answers.size());
  }
  _queries.swap(queries);
  _entries.swap(entries);
}

void ModelDescription::ReserveAnswers(std::size_t count) {
  // A query is added only together with an entry, so the number of entries is enough room for the
  // queries too.
  const std::size_t needed = _entries.size() + count;
  if (needed > _entries.capacity() || needed > _queries.capacity()) GrowAnswerStores(needed);
}

void ModelDescription::AppendAnswer(std::size_t owner, PrecedenceFamily family, int variant,
                                    const ModelRelatedActivity& answer) {
  // Grows before the push: a push_back into a full store would move it and leave the spans
  // dangling. The first growth makes room for 16, later ones double.
  if (_entries.size() == _entries.capacity() || _queries.size() == _queries.capacity()) {
    GrowAnswerStores(std::max<std::size_t>(16, 2 * _entries.capacity()));
  }
  ModelActivity& activity = activities[owner];
  const bool sameQuery = owner == _lastOwner && !activity.queries.empty() && activity.queries.back().family == family &&
                         activity.queries.back().variant == variant;
  if (!sameQuery) {
    // A new owner's span begins at the end of the store. Coming back to an earlier owner would do
    // the same and drop its first queries from the span.
    const std::size_t begin = owner == _lastOwner ? OffsetIn(_queries, activity.queries) : _queries.size();
    _queries.push_back(ModelQuery{family, variant, {}});
    activity.queries = SpanAt<ModelQuery>(_queries, begin, _queries.size() - begin);
  }
  ModelQuery& query = _queries.back();
  const std::size_t begin = query.entries.empty() ? _entries.size() : OffsetIn(_entries, query.entries);
  _entries.push_back(answer);
  query.entries = SpanAt<ModelRelatedActivity>(_entries, begin, _entries.size() - begin);
  _lastOwner = owner;
}
