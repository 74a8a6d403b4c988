// The library's preferences for the time of one run: the displayed type the
// model prefers and the limit of unit solvers. They are module-wide, so that
// one run at a time may hold them.
#pragma once

#include <limits>
#include <optional>

#include "ORXSysPreferenceRepository.h"

inline constexpr const char* preferenceRepository = "VKTGanttChartPreferences";
inline constexpr const char* timeDisplayedKey = "TimeDisplayed";
inline constexpr const char* solverPreferences = "VKTTimeSolverPreferences";
inline constexpr const char* maxUnitSolversKey = "MaxUnitSolvers";

// The preference "TimeDisplayed" of the model for the time of one run: the
// repository exists only when the model gives the value, and is gone after.
class TimeDisplayedPreference {
 public:
  explicit TimeDisplayedPreference(std::optional<int> timeDisplayed) {
    ORXSysPreferenceRepository::DeletePreferenceRepository(preferenceRepository);
    if (!timeDisplayed) return;
    ORXSysPreferenceRepository::CreatePreferenceRepository(preferenceRepository)
        ->WritePreference(timeDisplayedKey, *timeDisplayed);
  }
  TimeDisplayedPreference(const TimeDisplayedPreference&) = delete;
  TimeDisplayedPreference& operator=(const TimeDisplayedPreference&) = delete;
  ~TimeDisplayedPreference() { ORXSysPreferenceRepository::DeletePreferenceRepository(preferenceRepository); }
};

// The limit of unit solvers in the library for the time of one run: the
// option's, or else one that takes every activity of the model.
class UnitSolverLimit {
 public:
  explicit UnitSolverLimit(std::optional<int> maxActivities) {
    ORXSysPreferenceRepository::CreatePreferenceRepository(solverPreferences)
        ->WritePreference(maxUnitSolversKey, maxActivities.value_or(std::numeric_limits<int>::max()));
  }
  UnitSolverLimit(const UnitSolverLimit&) = delete;
  UnitSolverLimit& operator=(const UnitSolverLimit&) = delete;
  ~UnitSolverLimit() { ORXSysPreferenceRepository::DeletePreferenceRepository(solverPreferences); }
};
