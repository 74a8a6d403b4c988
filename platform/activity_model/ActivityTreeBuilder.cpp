/*
 * Builds an ActivityTree through chained calls, each of which looks activities up by name and
 * changes the tree at once. The precedence shorthands share Relate, which appends one relation to
 * the successor, while Query replaces a whole answer. Build clears the write logs and moves the
 * tree out, which ends the builder's use.
 */
#include "ActivityTreeBuilder.h"

#include <utility>

ActivityTreeBuilder::ActivityTreeBuilder(std::string rootName) {
  // The temporary handle lives to the end of the statement, so the tree has taken its own
  // reference before that handle lets go.
  _tree.Add(ReferenceActivity::Create(std::move(rootName)).Get());
}

ActivityTreeBuilder& ActivityTreeBuilder::Child(std::string name, double duration, std::string_view parent) {
  // Looked up before the child is made, so an unknown parent throws with the tree unchanged.
  ReferenceActivity* parentActivity = parent.empty() ? _tree.Root() : _tree[parent];
  ReferenceActivity_var child = ReferenceActivity::Create(std::move(name));
  child->SetNominalDurations(duration, duration, duration);
  // Filed before it is linked: a name in use throws here, and the parent never gets a child that
  // the tree does not know.
  _tree.Add(child.Get());
  parentActivity->AddChild(child.Get());
  return *this;
}

ActivityTreeBuilder& ActivityTreeBuilder::Relate(PrecedenceFamily family, int variant, std::string_view predecessor,
                                                 std::string_view successor, double delay, int mode) {
  _tree[successor]->AddPrecedence(family, variant, _tree[predecessor], delay, mode);
  return *this;
}

ActivityTreeBuilder& ActivityTreeBuilder::Precedence(std::string_view predecessor, std::string_view successor,
                                                     int variant) {
  return Relate(PrecedenceFamily::Predecessor, variant, predecessor, successor, 0.0, 0);
}

ActivityTreeBuilder& ActivityTreeBuilder::StartStart(std::string_view predecessor, std::string_view successor,
                                                     double delay, int mode, int variant) {
  return Relate(PrecedenceFamily::StartStart, variant, predecessor, successor, delay, mode);
}

ActivityTreeBuilder& ActivityTreeBuilder::EndEnd(std::string_view predecessor, std::string_view successor, double delay,
                                                 int mode, int variant) {
  return Relate(PrecedenceFamily::EndEnd, variant, predecessor, successor, delay, mode);
}

ActivityTreeBuilder& ActivityTreeBuilder::DelayPrecedence(std::string_view predecessor, std::string_view successor,
                                                          double delay, int mode, int variant) {
  return Relate(PrecedenceFamily::DelayPredecessor, variant, predecessor, successor, delay, mode);
}

ActivityTreeBuilder& ActivityTreeBuilder::Query(std::string_view owner, PrecedenceFamily family, int variant,
                                                const std::vector<std::string>& related, std::vector<double> delays,
                                                std::vector<int> modes) {
  ReferenceActivity* ownerActivity = _tree[owner];
  PrecedenceQuery query;
  // An unknown name throws while the query is still a local, so the owner keeps its old answer.
  for (const std::string& name : related) query.related.Append(ORXBaseUnknown_var(_tree[name]));
  query.delays = std::move(delays);
  query.modes = std::move(modes);
  ownerActivity->SetPrecedenceQuery(family, variant, std::move(query));
  return *this;
}

ActivityTreeBuilder& ActivityTreeBuilder::Collapsed(std::string_view name) {
  _tree[name]->SetExpanded(false);
  return *this;
}

ActivityTreeBuilder& ActivityTreeBuilder::LowerBound(std::string_view name, double bound) {
  _tree[name]->SetTimeLowerBound(bound);
  return *this;
}

ActivityTreeBuilder& ActivityTreeBuilder::Durations(std::string_view name, double nominal, double type5, double type7) {
  _tree[name]->SetNominalDurations(nominal, type5, type7);
  return *this;
}

ActivityTreeBuilder& ActivityTreeBuilder::StartTime(std::string_view name, int group, int flag, double start) {
  // The builder takes the flag before the start, the setter takes it after the value.
  _tree[name]->SetStartTime(group, start, flag);
  return *this;
}

ActivityTree ActivityTreeBuilder::Build() {
  // StartTime goes through a setter whose writes can be logged; clearing leaves just the writes
  // made after the build.
  for (const ReferenceActivity_var& activity : _tree.Activities()) activity->ClearWriteLog();
  // A member is not moved implicitly on return, and ActivityTree cannot be copied, so the move has
  // to be spelled out.
  return std::move(_tree);
}
