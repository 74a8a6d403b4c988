#include "ConflictMessage.h"

#include <algorithm>

#include "NumberText.h"

namespace {

using ConstraintKind = VKTScheduleConflict::ConstraintKind;
using Point = VKTScheduleConflict::Point;

// A long cycle names this many activities and lists this many constraints,
// then says how many more it has: the message stays one that can be read.
constexpr std::size_t mostNamedActivities = 30;
constexpr std::size_t mostListedConstraints = 60;

std::string Number(double value) { return NumberText(value, NumberForm::Resolution); }

// "FS", "SS", "FF" or "SF": the point of the earlier activity, then the later one's.
std::string LinkType(const ConflictStep& step) {
  const std::string earlier = step.point == Point::End ? "F" : "S";
  return earlier + (step.otherPoint == Point::End ? "F" : "S");
}

// The words before the figures of a range, by which of its ends it has.
struct RangeWords {
  const char* exactly;
  const char* between;
  const char* atMost;
  const char* atLeast;
};
// "exact lag 3", "lag 2 to 5", "lag at most 5", "lag 2".
constexpr RangeWords lagWords{"exact lag ", "lag ", "lag at most ", "lag "};
// "lasts 5", "lasts 2 to 5", "lasts at most 5", "lasts at least 2".
constexpr RangeWords lengthWords{"lasts ", "lasts ", "lasts at most ", "lasts at least "};

std::string RangeText(const ConflictStep& step, const RangeWords& words) {
  if (step.hasMinimum && step.hasMaximum) {
    if (step.minimum == step.maximum) return words.exactly + Number(step.minimum);
    return words.between + Number(step.minimum) + " to " + Number(step.maximum);
  }
  if (step.hasMaximum) return words.atMost + Number(step.maximum);
  return words.atLeast + Number(step.minimum);
}

// One line of the list, as a planner states the constraint.
std::string StepLine(const ConflictStep& step) {
  switch (step.kind) {
    case ConstraintKind::Length:
      return step.activity + " " + RangeText(step, lengthWords);
    case ConstraintKind::Containment:
      return step.activity + " lies within " + step.other;
    case ConstraintKind::Relation:
      return step.activity + " -> " + step.other + ": " + LinkType(step) + ", " + RangeText(step, lagWords);
    case ConstraintKind::Bound:
      break;
  }
  const std::string verb = step.point == Point::End ? " finishes" : " starts";
  if (step.hasMinimum && step.hasMaximum && step.minimum == step.maximum) {
    return step.activity + (step.point == Point::End ? " must finish on " : " must start on ") + Number(step.minimum);
  }
  if (step.throughMaximum) return step.activity + verb + " no later than " + Number(step.maximum);
  return step.activity + verb + " no earlier than " + Number(step.minimum);
}

// The activity the cycle leaves through `step`; empty for time 0.
const std::string& SourceOf(const ConflictStep& step) {
  static const std::string timeZero;
  switch (step.kind) {
    case ConstraintKind::Length:
      return step.activity;
    case ConstraintKind::Bound:
      return step.throughMaximum ? step.activity : timeZero;
    case ConstraintKind::Containment:
    case ConstraintKind::Relation:
      break;
  }
  return step.throughMaximum ? step.other : step.activity;
}

}  // namespace

ConflictMessage WriteConflictMessage(std::vector<ConflictStep> steps, double overshoot) {
  ConflictMessage message;
  if (steps.empty()) return message;
  const auto earliest = std::find_if(steps.begin(), steps.end(), [](const ConflictStep& step) {
    return step.kind == ConstraintKind::Bound && !step.throughMaximum;
  });
  const auto maximum = std::find_if(steps.begin(), steps.end(), [](const ConflictStep& step) {
    return step.kind == ConstraintKind::Relation && step.throughMaximum;
  });
  if (earliest != steps.end()) {
    std::rotate(steps.begin(), earliest, steps.end());
  } else if (maximum != steps.end()) {
    std::rotate(steps.begin(), maximum + 1, steps.end());
  }

  std::vector<std::string>& activities = message.activities;
  for (const ConflictStep& step : steps) {
    const std::string& source = SourceOf(step);
    if (source.empty() || (!activities.empty() && activities.back() == source)) continue;
    activities.push_back(source);
  }
  // A cycle that comes back to its first activity names it once.
  if (activities.size() > 1 && activities.back() == activities.front()) activities.pop_back();
  std::string path;
  for (std::size_t index = 0; index < activities.size() && index < mostNamedActivities; ++index) {
    if (index > 0) path += " -> ";
    path += activities[index];
  }
  // Through a bound the cycle runs through time 0: a chain from one bound to another.
  const bool closed = std::none_of(steps.begin(), steps.end(),
                                   [](const ConflictStep& step) { return step.kind == ConstraintKind::Bound; });
  if (activities.size() > mostNamedActivities) {
    path += " -> ... (" + std::to_string(activities.size() - mostNamedActivities) + " more activities)";
  } else if (closed && !activities.empty()) {
    path += " -> " + activities.front();
  }

  std::string& text = message.text;
  text = "These constraints contradict each other, " + std::string(closed ? "in a cycle" : "in a chain") + " through " +
         path + ":";
  // A range that is empty holds the cycle with both its ends: one line.
  std::string previous;
  std::size_t listed = 0;
  std::size_t unlisted = 0;
  for (const ConflictStep& step : steps) {
    std::string line = StepLine(step);
    if (line == previous) continue;
    if (listed == mostListedConstraints) {
      ++unlisted;
    } else {
      text += "\n  " + line;
      ++listed;
    }
    previous = std::move(line);
  }
  if (unlisted > 0) text += "\n  ... and " + std::to_string(unlisted) + " more constraints of the cycle";
  const std::string by = Number(overshoot);
  const auto any = [&steps](auto test) { return std::any_of(steps.begin(), steps.end(), test); };
  // Only a date constraint bounds a point from above.
  const bool dated =
      any([](const ConflictStep& step) { return step.kind == ConstraintKind::Bound && step.throughMaximum; });
  const bool linked = any([](const ConflictStep& step) { return step.kind == ConstraintKind::Relation; });
  const bool lengthened = linked || any([](const ConflictStep& step) { return step.kind == ConstraintKind::Length; });
  // The remedies that the constraints of the cycle offer, and only those.
  std::vector<std::string> remedies;
  if (lengthened) remedies.push_back("shorten them by " + by + " in all");
  if (dated) remedies.push_back(lengthened ? "move one of the dates" : "move one of the dates by " + by);
  if (linked) remedies.push_back("remove one of the links");
  text += lengthened ? "\nTheir lags and durations overshoot by " + by + ": " : "\nThey overshoot by " + by + ": ";
  for (std::size_t index = 0; index < remedies.size(); ++index) {
    if (index > 0) text += index + 1 == remedies.size() ? ", or " : ", ";
    text += remedies[index];
  }
  text += ".";
  return message;
}
