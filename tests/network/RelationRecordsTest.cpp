// Relation records of the six kinds: each record is a node, a delay and a
// mode at one position of three parallel lists; adding never updates a
// record, removing keeps the lists aligned, finders answer 0 without one.
#include <gtest/gtest.h>

#include <vector>

#include "NetworkTestSupport.h"

using network_tests::NewNode;
using network_tests::NodePointer;

namespace {

using Node = VKTUnitTimeSolver;

// One relation kind as a node offers it. The readers of the delay and mode
// lists, and the finders, are null where the node offers none for the kind.
struct RelationKind {
  const char* name;
  // All six kinds share this signature, so predecessors and successors take a delay and a mode
  // too, although this table has no way to read them back for those two kinds.
  void (Node::*add)(Node*, const double&, const int&);
  void (Node::*remove)(Node*);
  // The readers are plain functions of a node, not member pointers, because some node getters fill
  // a pointer argument and others return the list. ListOf and lambdas without captures both
  // convert to this type.
  const ORXRawCollPV* (*others)(Node&);
  const ORXRawColldouble* (*delays)(Node&);
  const ORXRawCollint* (*modes)(Node&);
  double (*delayOf)(Node&, Node*);
  int (*modeOf)(Node&, Node*);
};

// The pointer list that a getter hands out.
template <void (Node::*Getter)(ORXRawCollPV*&)>
const ORXRawCollPV* ListOf(Node& node) {
  // The getter writes through a reference to this pointer. As the getter is a template argument,
  // each instantiation is a plain function that fits the table's reader field.
  ORXRawCollPV* list = nullptr;
  (node.*Getter)(list);
  return list;
}

const RelationKind relationKinds[] = {
    {"predecessor", &Node::AddPredecessor, &Node::RemovePredecessor, &ListOf<&Node::GetPredecessors>, nullptr, nullptr,
     nullptr, nullptr},
    {"successor", &Node::AddSuccessor, &Node::RemoveSuccessor, &ListOf<&Node::GetSuccessors>, nullptr, nullptr, nullptr,
     nullptr},
    {"start-start", &Node::AddStartStartLink, &Node::RemoveStartStartLink, &ListOf<&Node::GetStartStartLinks>,
     [](Node& node) { return node.StartStartDelays(); }, [](Node& node) { return node.StartStartModes(); },
     [](Node& node, Node* other) { return node.GetStartStartDelay(other); },
     [](Node& node, Node* other) { return node.GetStartStartMode(other); }},
    {"end-end", &Node::AddEndEndLink, &Node::RemoveEndEndLink, &ListOf<&Node::GetEndEndLinks>,
     [](Node& node) { return node.EndEndDelays(); }, [](Node& node) { return node.EndEndModes(); },
     [](Node& node, Node* other) { return node.GetEndEndDelay(other); },
     [](Node& node, Node* other) { return node.GetEndEndMode(other); }},
    {"delay predecessor", &Node::AddDelayPredecessor, &Node::RemoveDelayPredecessor,
     &ListOf<&Node::GetDelayPredecessors>, [](Node& node) { return node.DelayPredecessorDelays(); },
     [](Node& node) { return node.DelayPredecessorModes(); },
     [](Node& node, Node* other) { return node.GetDelayPredecessorDelay(other); },
     [](Node& node, Node* other) { return node.GetDelayPredecessorMode(other); }},
    {"delay successor", &Node::AddDelaySuccessor, &Node::RemoveDelaySuccessor,
     [](Node& node) { return node.DelaySuccessors(); }, nullptr, nullptr, nullptr,
     [](Node& node, Node* other) { return node.GetDelaySuccessorMode(other); }},
};

// The entries of a pointer list, in order.
std::vector<Node*> Entries(const ORXRawCollPV& list) {
  std::vector<Node*> entries;
  // The list stores untyped pointers, so this cast is right only while every entry went in as a
  // Node pointer.
  for (void* entry : list) entries.push_back(static_cast<Node*>(entry));
  return entries;
}

// The node that holds the records, and three nodes to point at.
struct RecordWorld {
  NodePointer owner = NewNode();
  NodePointer b = NewNode();
  NodePointer c = NewNode();
  NodePointer d = NewNode();

  void Add(const RelationKind& kind, Node* other, double delay, int mode) { ((*owner).*kind.add)(other, delay, mode); }
  void Remove(const RelationKind& kind, Node* other) { ((*owner).*kind.remove)(other); }
  std::vector<Node*> Others(const RelationKind& kind) { return Entries(*kind.others(*owner)); }

  // Checks the delay and mode that the kind's finders answer for `other`.
  void ExpectFound(const RelationKind& kind, Node* other, double delay, int mode) {
    // For predecessors and successors both finders are null and this checks nothing, so tests of
    // those kinds rest on the node list alone.
    if (kind.delayOf != nullptr) {
      EXPECT_EQ(kind.delayOf(*owner, other), delay);
    }
    if (kind.modeOf != nullptr) {
      EXPECT_EQ(kind.modeOf(*owner, other), mode);
    }
  }
  // Checks that the kind's delay and mode lists hold `size` entries.
  void ExpectParallelSize(const RelationKind& kind, int size) {
    // Start-start, end-end and delay predecessor records are the kinds with these readers. For
    // them the lists must exist even when the expected size is 0.
    if (kind.delays != nullptr) {
      EXPECT_EQ(kind.delays(*owner)->Size(), size);
    }
    if (kind.modes != nullptr) {
      EXPECT_EQ(kind.modes(*owner)->Size(), size);
    }
  }
};

}  // namespace

TEST(RelationRecords, AddingANodeAlreadyListedKeepsItsFirstDelayAndMode) {
  for (const RelationKind& kind : relationKinds) {
    SCOPED_TRACE(kind.name);
    // A new world for each kind keeps the records of one kind from reaching the checks of the
    // next.
    RecordWorld world;
    world.Add(kind, world.b.get(), 2.0, 0);
    world.Add(kind, world.b.get(), 5.0, 1);

    // The finders return one answer per node and could hide a second record, so the list itself
    // must show b just once.
    EXPECT_EQ(world.Others(kind), (std::vector<Node*>{world.b.get()}));
    world.ExpectParallelSize(kind, 1);
    world.ExpectFound(kind, world.b.get(), 2.0, 0);
  }
}

TEST(RelationRecords, FindersAnswerTheRecordOrZeroForANodeNeverAdded) {
  for (const RelationKind& kind : relationKinds) {
    SCOPED_TRACE(kind.name);
    RecordWorld world;
    world.ExpectFound(kind, world.b.get(), 0.0, 0);  // no records at all
    world.Add(kind, world.b.get(), 3.0, 2);

    world.ExpectFound(kind, world.b.get(), 3.0, 2);
    world.ExpectFound(kind, world.c.get(), 0.0, 0);
    // This null lookup runs while a record exists, so it must not answer with that record's 3.0
    // and 2.
    world.ExpectFound(kind, nullptr, 0.0, 0);
  }
}

TEST(RelationRecords, NullOtherAddsNothingAndRemovesNothing) {
  for (const RelationKind& kind : relationKinds) {
    SCOPED_TRACE(kind.name);
    RecordWorld world;
    world.Add(kind, nullptr, 1.0, 1);
    EXPECT_TRUE(world.Others(kind).empty());
    world.ExpectParallelSize(kind, 0);

    // With b listed, removing null has a record it could wrongly take.
    world.Add(kind, world.b.get(), 1.0, 1);
    world.Remove(kind, nullptr);
    EXPECT_EQ(world.Others(kind), (std::vector<Node*>{world.b.get()}));
  }
}

TEST(RelationRecords, RemovingTheMiddleOfThreeShiftsTheThirdInAllThreeLists) {
  for (const RelationKind& kind : relationKinds) {
    SCOPED_TRACE(kind.name);
    RecordWorld world;
    world.Add(kind, world.b.get(), 1.0, 1);
    world.Add(kind, world.c.get(), 2.0, 2);
    world.Add(kind, world.d.get(), 3.0, 3);

    // The nodes go from b, c, d to b, d and the delays from 1, 2, 3 to 1, 3, likewise the modes.
    // Indexes start at 1, so position 2 must now hold d's values; had only the node list shrunk, d
    // would be paired with c's 2.0 and 2.
    world.Remove(kind, world.c.get());

    EXPECT_EQ(world.Others(kind), (std::vector<Node*>{world.b.get(), world.d.get()}));
    world.ExpectParallelSize(kind, 2);
    if (kind.delays != nullptr) {
      EXPECT_EQ((*kind.delays(*world.owner))[2], 3.0);
    }
    if (kind.modes != nullptr) {
      EXPECT_EQ((*kind.modes(*world.owner))[2], 3);
    }
    world.ExpectFound(kind, world.b.get(), 1.0, 1);
    world.ExpectFound(kind, world.d.get(), 3.0, 3);
    world.ExpectFound(kind, world.c.get(), 0.0, 0);
  }
}

TEST(RelationRecords, RemovingAnAbsentRecordChangesNothing) {
  for (const RelationKind& kind : relationKinds) {
    SCOPED_TRACE(kind.name);
    RecordWorld world;
    world.Add(kind, world.b.get(), 1.5, 1);
    world.Remove(kind, world.b.get());
    EXPECT_TRUE(world.Others(kind).empty());
    world.ExpectParallelSize(kind, 0);

    world.Add(kind, world.c.get(), 2.5, 2);
    // The record of b is already gone, and the list holds c at the position b once had. Removal
    // must therefore match the node, not a remembered position.
    world.Remove(kind, world.b.get());
    EXPECT_EQ(world.Others(kind), (std::vector<Node*>{world.c.get()}));
    world.ExpectParallelSize(kind, 1);
    world.ExpectFound(kind, world.c.get(), 2.5, 2);
  }
}

TEST(RelationRecords, EachKindWritesOnlyItsOwnLists) {
  for (const RelationKind& written : relationKinds) {
    SCOPED_TRACE(written.name);
    RecordWorld world;
    world.Add(written, world.b.get(), 1.0, 1);
    for (const RelationKind& other : relationKinds) {
      // Both references point into the same array, so comparing addresses tells whether they are
      // the same kind. Each kind is thus checked against the five others.
      if (&other == &written) continue;
      SCOPED_TRACE(other.name);
      EXPECT_TRUE(world.Others(other).empty());
      world.ExpectParallelSize(other, 0);
      world.ExpectFound(other, world.b.get(), 0.0, 0);
    }
  }
}

TEST(RelationRecords, FindersAnswerZeroWhenTheListsDifferInLength) {
  RecordWorld world;
  world.owner->AddStartStartLink(world.b.get(), 3.0, 2);
  ORXRawCollPV* startStartLinks = nullptr;
  world.owner->GetStartStartLinks(startStartLinks);
  // Appending straight to the node's own list bypasses the add method, leaving two nodes beside
  // one delay and one mode. The record of b at position 1 is still complete, yet its finders must
  // answer 0 instead of 3.0 and 2: a length mismatch rules out the whole set of lists, not just
  // the positions without a value.
  startStartLinks->Append(world.c.get());

  EXPECT_EQ(world.owner->GetStartStartDelay(world.b.get()), 0.0);
  EXPECT_EQ(world.owner->GetStartStartMode(world.b.get()), 0);
}
