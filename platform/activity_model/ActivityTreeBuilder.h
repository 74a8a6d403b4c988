// States a tree of reference activities with its relations in a few lines:
//
//   ActivityTree tree = ActivityTreeBuilder("Project")
//       .Child("A", 3.0).Child("B", 2.0).Child("Phase", 0.0, "Project")
//       .Child("C", 1.5, "Phase")
//       .Precedence("A", "B")               // B's GetPredecessorList1 names A
//       .StartStart("A", "C", 1.0, 0)       // C's GetStartStartList5: A, delay 1, mode 0
//       .Query("C", PrecedenceFamily::StartStart, 1, {"A", "B"}, {2.0, 3.0}, {1})
//       .Collapsed("Phase")
//       .Build();
//
// Relations name the predecessor first and are stored on the successor.
// A name that is unknown, or a new name already in use, throws
// std::invalid_argument at the call that states it, so that the failing
// line shows in the test's report; a variant outside its family throws
// std::out_of_range. The activities are created when they are stated.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ActivityTree.h"
#include "PrecedenceQuery.h"

class ActivityTreeBuilder {
 public:
  explicit ActivityTreeBuilder(std::string rootName);

  // A new activity under `parent` (the root when empty) whose three nominal
  // durations are all `duration`.
  ActivityTreeBuilder& Child(std::string name, double duration = 0.0, std::string_view parent = {});

  // `successor`'s GetPredecessorList<variant> names `predecessor`.
  ActivityTreeBuilder& Precedence(std::string_view predecessor, std::string_view successor, int variant = 1);
  // `successor`'s GetStartStartList<variant> names `predecessor`.
  ActivityTreeBuilder& StartStart(std::string_view predecessor, std::string_view successor, double delay = 0.0,
                                  int mode = 0, int variant = 5);
  // `successor`'s GetEndEndList<variant> names `predecessor`.
  ActivityTreeBuilder& EndEnd(std::string_view predecessor, std::string_view successor, double delay = 0.0,
                              int mode = 0, int variant = 5);
  // `successor`'s GetDelayPredecessorList<variant> names `predecessor`.
  ActivityTreeBuilder& DelayPrecedence(std::string_view predecessor, std::string_view successor, double delay = 0.0,
                                       int mode = 0, int variant = 1);
  // Replaces one query of `owner` as given, lists of uneven lengths included.
  ActivityTreeBuilder& Query(std::string_view owner, PrecedenceFamily family, int variant,
                             const std::vector<std::string>& related, std::vector<double> delays = {},
                             std::vector<int> modes = {});

  ActivityTreeBuilder& Collapsed(std::string_view name);
  ActivityTreeBuilder& LowerBound(std::string_view name, double bound);
  ActivityTreeBuilder& Durations(std::string_view name, double nominal, double type5, double type7);
  ActivityTreeBuilder& StartTime(std::string_view name, int group, int flag, double start);

  // The tree, with empty write logs. The builder is empty afterwards.
  ActivityTree Build();

 private:
  ActivityTreeBuilder& Relate(PrecedenceFamily family, int variant, std::string_view predecessor,
                              std::string_view successor, double delay, int mode);

  // Kept in a tree from the start, so that a builder abandoned by an
  // exception releases what it made.
  ActivityTree _tree;
};
