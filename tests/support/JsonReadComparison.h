// What a read of a JSON model gives, as one text, so that two ways of reading
// the same bytes can be compared whole: every field of the model description
// (numbers by their bits, so that -0 and 0 differ) or the error message.
#pragma once

#include <cstdio>
#include <string>

#include "JsonModelReader.h"
#include "ModelDescription.h"

// A double by its exact value and sign, "-0x0p+0" for -0.
inline std::string ExactNumberText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}

inline std::string ModelDescriptionText(const ModelDescription& model) {
  std::string text = "timeDisplayed " + (model.timeDisplayed ? std::to_string(*model.timeDisplayed) : "-") + "\n";
  for (const ModelActivity& activity : model.activities) {
    text += "activity [" + activity.id + "] [" + activity.name + "] " + ExactNumberText(activity.duration) + " " +
            ExactNumberText(activity.durationType5) + " " + ExactNumberText(activity.durationType7) + " " +
            ExactNumberText(activity.lowerBound) + " " + ExactNumberText(activity.start) + " " +
            (activity.expanded ? "expanded" : "collapsed") + " parent " +
            (activity.parent == ModelActivity::noParent ? "-" : std::to_string(activity.parent)) + " children";
    for (const std::size_t child : activity.children) text += " " + std::to_string(child);
    text += "\n";
    for (const ModelQuery& query : activity.queries) {
      text += "  query " + std::to_string(static_cast<int>(query.family)) + "/" + std::to_string(query.variant);
      for (const ModelRelatedActivity& entry : query.entries) {
        text += " (" + std::to_string(entry.activity) + " " + ExactNumberText(entry.delay) + " " +
                std::to_string(entry.mode) + ")";
      }
      text += "\n";
    }
  }
  for (const ModelLagMaximum& maximum : model.lagMaxima) {
    text += "maximum " + std::to_string(maximum.owner) + " " + std::to_string(static_cast<int>(maximum.family)) + "/" +
            std::to_string(maximum.variant) + " entry " + std::to_string(maximum.entry) + " " +
            ExactNumberText(maximum.maximum) + "\n";
  }
  for (const std::size_t holder : model.linkedDurations) text += "linked duration " + std::to_string(holder) + "\n";
  for (const auto& [activity, deadline] : model.deadlines) {
    text += "deadline " + std::to_string(activity) + " " + ExactNumberText(deadline) + "\n";
  }
  for (const std::size_t late : model.lateActivities) text += "as late as possible " + std::to_string(late) + "\n";
  for (const auto& [holder, named] : model.startFinishRecords) {
    text += "start-finish record " + std::to_string(holder) + " " + std::to_string(named) + "\n";
  }
  for (const ModelDateConstraint& constraint : model.dateConstraints) {
    text += "date constraint " + std::to_string(constraint.activity) + " " +
            std::to_string(static_cast<int>(constraint.kind)) + " " + ExactNumberText(constraint.time) + " " +
            constraint.date + " " + constraint.path + "\n";
  }
  for (const std::string& note : model.notes) text += "note " + note + "\n";
  return text;
}

// The model read from `text` with `source`, or the error.
inline std::string JsonReadOutcome(const std::string& text, JsonEventSource source) {
  ModelDescription model;
  std::string error;
  if (!ReadJsonModel(text, "m.json", model, error, source)) return "error: " + error;
  return ModelDescriptionText(model);
}
