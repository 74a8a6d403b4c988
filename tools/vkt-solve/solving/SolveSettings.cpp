/*
 * Derives from the options both the arguments of the solve and the list of time types expected
 * from them, so the two must change together.
 */
#include "SolveSettings.h"

int TimeTypeOfDisplayedType(int displayedType) {
  if (displayedType == 5) return 12;
  if (displayedType == 7) return 14;
  return 11;
}

SolveSettings ChooseSolveSettings(const SolveOptions& options, std::optional<int> timeDisplayedPreference) {
  SolveSettings settings;
  // The JSON output, the chart and the page always show float; table and CSV on request.
  settings.computeFloat = options.showFloat || options.deadline || options.outputFormat == OutputFormat::Json ||
                          !options.ganttPath.empty() || !options.htmlPath.empty();
  settings.deadline = options.deadline;
  settings.describeRelations = options.listRelations || !options.ganttPath.empty() || !options.htmlPath.empty() ||
                               options.outputFormat == OutputFormat::Mspdi;
  // Wins over a displayed type given by the option or the model's preference; both are then
  // ignored.
  if (options.allTypes) {
    settings.displayedTypeOnly = 0;
    settings.displayedType = 0;
    for (int timeType = 1; timeType <= 14; ++timeType) settings.timeTypes.push_back(timeType);
    return settings;
  }
  settings.displayedTypeOnly = 1;
  // The model's preference enters only the list below: with no option and a preference of 7, this
  // stays 0 while timeTypes becomes {14}.
  settings.displayedType = options.displayedType.value_or(0);
  const int displayed = options.displayedType.value_or(timeDisplayedPreference.value_or(4));
  settings.timeTypes = {TimeTypeOfDisplayedType(displayed)};
  return settings;
}
