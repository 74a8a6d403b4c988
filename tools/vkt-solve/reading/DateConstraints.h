// The hard date constraints of a model: dates become times once the plan's
// start date is known, and the constraints of each activity become the bound
// range the solver holds.
#pragma once

#include <optional>
#include <string>

#include "ModelDescription.h"
#include "ScheduleCalendar.h"
#include "VKTTimeBoundRange.h"

// Whether `text` is a date the constraints take: "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM".
bool IsConstraintDate(const std::string& text);

// Turns every date of `model`'s constraints into a time on `calendar`: a
// start date is the instant it names, a finish date without a time of day the
// end of that day. On a fault (a date without a calendar, or one before the
// plan's start) answers false with `error` naming `fileName` and the field.
bool ResolveConstraintDates(ModelDescription& model, const std::optional<ScheduleCalendar>& calendar,
                            const std::string& fileName, std::string& error);

// `range` narrowed by one constraint of time `time`.
void NarrowBoundRange(VKTTimeBoundRange& range, DateConstraintKind kind, double time);

// Whether the constraint holds on a summary as written: a lower bound on its
// start holds every child, an upper bound on its finish too. A summary shows
// the start of its earliest child and the finish of its latest, which the
// solver bounds from above and from below only through its own points.
bool HoldsOnSummary(DateConstraintKind kind);
// The model's field of the constraint: "startNoEarlierThan" and the others.
const char* DateConstraintField(DateConstraintKind kind);
// Whether the constraint bounds a finish.
bool BoundsFinish(DateConstraintKind kind);
