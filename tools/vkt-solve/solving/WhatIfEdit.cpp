#include "WhatIfEdit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

#include "PlannerLinks.h"

namespace {

// Reads a whole text as a finite number.
bool ParseFiniteNumber(const std::string& text, double& value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  const auto [stop, error] = std::from_chars(begin, end, value);
  // from_chars stops at the first character it cannot use, so "5h" is refused by the test on stop;
  // it also reads "inf" and "nan", which isfinite refuses.
  return error == std::errc() && stop == end && begin != end && std::isfinite(value);
}

// The parts of `text` between commas; "a,,b" has an empty middle part.
std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t comma = text.find(',', begin);
    // The text after the last comma is always added, even when empty: "A," gives "A" and "", and
    // an empty text gives one empty part. AnyEmpty relies on this to catch a trailing comma.
    parts.push_back(text.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin));
    if (comma == std::string::npos) return parts;
    begin = comma + 1;
  }
}

// The customized relation type of a kind name.
bool ParseRelationKind(const std::string& name, int& type) {
  if (name == "precedence") {
    type = 1;
  } else if (name == "start-start") {
    type = 2;
  } else if (name == "end-end") {
    type = 3;
  } else if (name == "delay") {
    type = 4;
  } else {
    return false;
  }
  return true;
}

// True when one of the parts is empty ("A,,B").
bool AnyEmpty(const std::vector<std::string>& parts) {
  for (const std::string& part : parts) {
    if (part.empty()) return true;
  }
  return false;
}

// Sets the fault of an edit that does not have its form.
bool Refuse(const WhatIfEdit& edit, const std::string& expected, std::string& error) {
  error = edit.option + " " + edit.argument + ": expected " + expected;
  return false;
}

// ID=D, split at the last "=" so that the duration is what follows it.
bool ParseSetDuration(WhatIfEdit& edit, const std::vector<std::string>&, std::string& error) {
  const std::string& argument = edit.argument;
  const std::size_t equals = argument.rfind('=');
  if (equals == std::string::npos || equals == 0) return Refuse(edit, "ID=DURATION", error);
  edit.activities = {argument.substr(0, equals)};
  if (!ParseFiniteNumber(argument.substr(equals + 1), edit.value) || edit.value < 0.0) {
    return Refuse(edit, "ID=DURATION with a number >= 0 as DURATION", error);
  }
  return true;
}

// The link type of a planner's name.
bool ParseLinkType(const std::string& name, PlannerLinkType& type) {
  constexpr std::pair<const char*, PlannerLinkType> names[] = {{"FS", PlannerLinkType::FinishStart},
                                                               {"SS", PlannerLinkType::StartStart},
                                                               {"FF", PlannerLinkType::FinishFinish},
                                                               {"SF", PlannerLinkType::StartFinish}};
  for (const auto& [text, named] : names) {
    if (name != text) continue;
    type = named;
    return true;
  }
  return false;
}

// A,B,TYPE[,lag=N][,maxLag=M] or A,B,TYPE,exactLag=E: B's link to A as a
// model states it, recorded the way linking records that one.
bool ParsePlannerLink(WhatIfEdit& edit, const std::vector<std::string>& parts, PlannerLinkType type,
                      std::string& error) {
  const char* form = "A,B,TYPE[,lag=N][,maxLag=M] or A,B,TYPE,exactLag=E with TYPE one of FS, SS, FF, SF";
  constexpr const char* keys[] = {"lag", "maxLag", "exactLag"};
  double values[3] = {0.0, 0.0, 0.0};
  bool given[3] = {false, false, false};
  for (std::size_t position = 3; position < parts.size(); ++position) {
    const std::string& part = parts[position];
    const std::size_t equals = part.find('=');
    const std::string key = part.substr(0, equals);
    const auto known = std::find_if(std::begin(keys), std::end(keys), [&](const char* name) { return key == name; });
    if (equals == std::string::npos || known == std::end(keys)) return Refuse(edit, form, error);
    const auto index = static_cast<std::size_t>(known - std::begin(keys));
    if (given[index]) return Refuse(edit, "each of lag, maxLag and exactLag at most once", error);
    if (!ParseFiniteNumber(part.substr(equals + 1), values[index])) {
      return Refuse(edit, "a number after " + key + "=", error);
    }
    given[index] = true;
  }
  if (given[2] && (given[0] || given[1])) return Refuse(edit, "exactLag alone, without lag or maxLag", error);
  const double lag = given[2] ? values[2] : values[0];
  const double maxLag = given[2] ? values[2] : given[1] ? values[1] : std::numeric_limits<double>::infinity();
  if (maxLag < lag) return Refuse(edit, "a maxLag not below the lag", error);
  PlannerLinkRecord record;
  if (!RecordOfLink(type, lag, maxLag, record)) {
    return Refuse(edit,
                  "a maxLag for an SF link: without one it holds exactly only through a fixed duration, "
                  "which an edit cannot rely on (state such a link in the model)",
                  error);
  }
  edit.plannerLink = true;
  edit.linkType = type;
  edit.linkBounded = maxLag != std::numeric_limits<double>::infinity();
  edit.relationType = static_cast<int>(record.list) + 1;
  edit.value = record.delay;
  edit.linkMode = record.mode;
  edit.linkMaximum = record.maximum;
  edit.linkReversed = record.reversed;
  edit.activities = {parts[0], parts[1]};
  return true;
}

// A,B,KIND[,DELAY], or a link in a planner's words
bool ParseAddRelation(WhatIfEdit& edit, const std::vector<std::string>& parts, std::string& error) {
  PlannerLinkType linkType = PlannerLinkType::FinishStart;
  if (parts.size() >= 3 && !AnyEmpty(parts) && ParseLinkType(parts[2], linkType)) {
    return ParsePlannerLink(edit, parts, linkType, error);
  }
  const char* form =
      "A,B,TYPE[,lag=N][,maxLag=M][,exactLag=E] with TYPE one of FS, SS, FF, SF, or "
      "A,B,KIND[,DELAY] with KIND one of precedence, start-start, end-end, delay";
  if (parts.size() < 3 || parts.size() > 4 || AnyEmpty(parts)) return Refuse(edit, form, error);
  if (!ParseRelationKind(parts[2], edit.relationType)) return Refuse(edit, form, error);
  if (parts.size() == 4 && !ParseFiniteNumber(parts[3], edit.value)) {
    return Refuse(edit, "a number as DELAY", error);
  }
  // The network would drop these delays without a word.
  if (edit.relationType == 1 && parts.size() == 4) {
    return Refuse(edit, "no DELAY for a precedence (use the kind delay for one)", error);
  }
  if (edit.relationType == 4 && edit.value <= 0.0) {
    return Refuse(edit, "a DELAY > 0 for a delay precedence", error);
  }
  if (edit.value < 0.0) return Refuse(edit, "a DELAY >= 0", error);
  edit.activities = {parts[0], parts[1]};
  return true;
}

// A,B[,KIND], or A,B,TYPE: B's link to A of that type, whatever its lags,
// as a model's link or an added one records it.
bool ParseRemoveRelation(WhatIfEdit& edit, const std::vector<std::string>& parts, std::string& error) {
  const char* form =
      "A,B[,KIND] with KIND one of precedence, start-start, end-end, delay, or A,B,TYPE with TYPE one of FS, SS, "
      "FF, SF";
  if (parts.size() < 2 || parts.size() > 3 || AnyEmpty(parts)) return Refuse(edit, form, error);
  edit.activities = {parts[0], parts[1]};
  if (parts.size() == 3 && ParseLinkType(parts[2], edit.linkType)) {
    edit.plannerLink = true;
    // An FS link is a precedence or a delay precedence; an SF link removed
    // here is one with a maximum, held turned round by A.
    constexpr int typeOf[] = {1, 2, 3, 4};
    edit.relationType = typeOf[static_cast<int>(edit.linkType)];
    edit.linkReversed = edit.linkType == PlannerLinkType::StartFinish;
    return true;
  }
  if (parts.size() == 3 && !ParseRelationKind(parts[2], edit.relationType)) {
    return Refuse(edit, form, error);
  }
  return true;
}

// PARENT,DURATION with a duration >= 0.
bool ParseAddFake(WhatIfEdit& edit, const std::vector<std::string>& parts, std::string& error) {
  if (parts.size() != 2 || AnyEmpty(parts)) return Refuse(edit, "PARENT,DURATION", error);
  if (!ParseFiniteNumber(parts[1], edit.value) || edit.value < 0.0) {
    return Refuse(edit, "PARENT,DURATION with a number >= 0 as DURATION", error);
  }
  edit.activities = {parts[0]};
  return true;
}

// ID,OLD_PARENT,NEW_PARENT
bool ParseMove(WhatIfEdit& edit, const std::vector<std::string>& parts, std::string& error) {
  if (parts.size() != 3 || AnyEmpty(parts)) return Refuse(edit, "ID,OLD_PARENT,NEW_PARENT", error);
  edit.activities = parts;
  return true;
}

// Every edit option with its kind, the reader of its argument's parts and
// the character between them; ID=D is read from the whole argument.
struct EditOption {
  const char* option;
  WhatIfEditKind kind;
  bool (*parse)(WhatIfEdit& edit, const std::vector<std::string>& parts, std::string& error);
  char separator;
};
constexpr EditOption editOptions[] = {
    {"--set-duration", WhatIfEditKind::SetDuration, ParseSetDuration, '='},
    {"--add-relation", WhatIfEditKind::AddRelation, ParseAddRelation, ','},
    {"--remove-relation", WhatIfEditKind::RemoveRelation, ParseRemoveRelation, ','},
    {"--add-fake", WhatIfEditKind::AddFake, ParseAddFake, ','},
    {"--move", WhatIfEditKind::Move, ParseMove, ','},
};

// The entry of `option`, or null when it is no edit option.
const EditOption* FindEditOption(const std::string& option) {
  for (const EditOption& candidate : editOptions) {
    if (option == candidate.option) return &candidate;
  }
  return nullptr;
}

// Reads an edit of the option `found` (null when none) from its argument
// and that argument's parts.
bool ParseEditParts(const EditOption* found, const std::string& option, const std::string& argument,
                    const std::vector<std::string>& parts, WhatIfEdit& edit, std::string& error) {
  edit = WhatIfEdit{};
  edit.option = option;
  edit.argument = argument;
  if (found == nullptr) {
    error = option + ": not a what-if edit";
    return false;
  }
  edit.kind = found->kind;
  return found->parse(edit, parts, error);
}

}  // namespace

bool IsWhatIfEditOption(const std::string& option) { return FindEditOption(option) != nullptr; }

bool ParseWhatIfEdit(const std::string& option, const std::string& argument, WhatIfEdit& edit, std::string& error) {
  const EditOption* found = FindEditOption(option);
  std::vector<std::string> parts;
  if (found != nullptr && found->separator == ',') parts = SplitAtCommas(argument);
  return ParseEditParts(found, option, argument, parts, edit, error);
}

bool ParseWhatIfEditParts(const std::string& option, const std::vector<std::string>& parts, WhatIfEdit& edit,
                          std::string& error) {
  const EditOption* found = FindEditOption(option);
  const char separator = found != nullptr ? found->separator : ',';
  std::string argument;
  for (std::size_t index = 0; index < parts.size(); ++index) {
    if (index > 0) argument += separator;
    argument += parts[index];
  }
  return ParseEditParts(found, option, argument, parts, edit, error);
}
