/*
 * Turns a finished RiskReport into a readable summary, a JSON object or a CSV table, built up in
 * one string and returned. The three writers read the report without changing it and share no
 * state beyond the constants and small helpers above them. Text from the model passes through an
 * escaping helper on its way out, and figures pass through NumberText or a fixed number of
 * decimals. Lists are matched by position, so eventIds must be at least as long as
 * eventOccurrences. A run in which every sample failed has no plan finish, and each writer handles
 * that case in its own way.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ControlEscapes.h"
#include "NumberText.h"
#include "RiskReport.h"
#include "TimeTypeLabel.h"

namespace {

constexpr std::size_t kTopCount = 10;
// In the order of startPercentiles and finishPercentiles, which the writers index with the same k
// from 0 to 3. The CSV uses the names as they stand, while the JSON raises the first letter.
constexpr const char* kActivityPercentiles[4] = {"p10", "p50", "p80", "p90"};

// Takes a share from 0 to 1, not a percentage: 0.256 gives "25.6 %".
std::string Percent(double share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %%", 100.0 * share);
  return text;
}

std::string Fixed(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The raw texts are compared and only the output is escaped. An activity whose name equals its id
// is written once, as "A1"; otherwise it reads "A1 (Dig)".
std::string Label(const RiskReportActivity& activity) {
  const std::string id = EscapeControlCharacters(activity.id);
  if (activity.name == activity.id) return id;
  return id + " (" + EscapeControlCharacters(activity.name) + ")";
}

// The positions of the activities that `keep` takes, ordered by `key`
// descending, the model's order breaking ties; at most kTopCount.
template <typename Keep, typename Key>
std::vector<std::size_t> Strongest(const RiskReport& report, Keep&& keep, Key&& key) {
  // Positions are sorted rather than activities, so the report stays untouched and no figures are
  // copied. Since `keep` runs first, `key` may rely on what it checked, such as an optional that
  // has a value.
  std::vector<std::size_t> order;
  for (std::size_t index = 0; index < report.activities.size(); ++index) {
    if (keep(report.activities[index].figures)) order.push_back(index);
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return key(report.activities[a].figures) > key(report.activities[b].figures);
  });
  // The cut comes after the sort, so the ten that stay are the strongest of all that were kept. A
  // shorter list stays as it is.
  if (order.size() > kTopCount) order.resize(kTopCount);
  return order;
}

std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (const char character : text) {
    // Where char is signed, a byte of a UTF-8 sequence would be negative and pass for a control
    // character below. As unsigned it is 0x80 or more and is copied unchanged.
    const auto byte = static_cast<unsigned char>(character);
    if (character == '"' || character == '\\') {
      quoted += '\\';
      quoted += character;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      quoted += escape;
    } else {
      quoted += character;
    }
  }
  return quoted + "\"";
}

// JSON has no notation for infinity or NaN, so such a value becomes null and the document still
// parses.
std::string JsonNumber(double value) { return std::isfinite(value) ? NumberText(value) : "null"; }

// Gives a complete object that the caller places after a key. The percentiles carry no labels: the
// entry at index k is percentile k + 1, as the CSV names them. Bin k of the histogram lies between
// edges k and k + 1, so a filled histogram has one edge more than it has counts.
std::string JsonTimeFigures(const VKTRiskTimeFigures& figures) {
  std::string text = "{\"mean\": " + JsonNumber(figures.mean) + ", \"deviation\": " + JsonNumber(figures.deviation) +
                     ", \"least\": " + JsonNumber(figures.least) + ", \"greatest\": " + JsonNumber(figures.greatest) +
                     ", \"percentileError\": " + JsonNumber(figures.percentileError) + ", \"percentiles\": [";
  for (std::size_t k = 0; k < figures.percentiles.size(); ++k) {
    text += (k == 0 ? "" : ", ") + JsonNumber(figures.percentiles[k]);
  }
  text += "], \"histogram\": {\"edges\": [";
  for (std::size_t k = 0; k < figures.histogramEdges.size(); ++k) {
    text += (k == 0 ? "" : ", ") + JsonNumber(figures.histogramEdges[k]);
  }
  text += "], \"counts\": [";
  for (std::size_t k = 0; k < figures.histogramCounts.size(); ++k) {
    text += (k == 0 ? "" : ", ") + std::to_string(figures.histogramCounts[k]);
  }
  return text + "]}}";
}

// A CSV field: quoted when it holds a comma, a quote or a line break, and a
// text that a spreadsheet would take for a formula gets a leading apostrophe.
std::string CsvField(const std::string& raw) {
  // Control characters are escaped first, so no raw line break should be left by the time the
  // quoting test runs, which therefore looks only for commas and quotes.
  std::string text = EscapeControlCharacters(raw);
  // Added before the quoting, so that the apostrophe ends up inside the quotes: the id =a,b is
  // written as "'=a,b".
  if (!text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@')) text = "'" + text;
  if (text.find_first_of(",\"") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char character : text) {
    // A quote inside a quoted field is doubled, so a"b becomes "a""b".
    if (character == '"') quoted += '"';
    quoted += character;
  }
  return quoted + "\"";
}

// Only the id is escaped. Subject and figure are written as they are, so callers must pass names
// free of commas, quotes and line breaks. A value that is not finite leaves the last field empty,
// and the row still has its four fields.
void CsvRow(std::string& text, const char* subject, const std::string& id, const std::string& figure, double value) {
  text += subject;
  text += ',';
  text += CsvField(id);
  text += ',';
  text += figure;
  text += ',';
  text += std::isfinite(value) ? NumberText(value, NumberForm::Resolution) : "";
  text += '\n';
}

void CsvTimeFigures(std::string& text, const char* subject, const std::string& id, const std::string& prefix,
                    const VKTRiskTimeFigures& figures) {
  CsvRow(text, subject, id, prefix + "mean", figures.mean);
  CsvRow(text, subject, id, prefix + "deviation", figures.deviation);
  CsvRow(text, subject, id, prefix + "least", figures.least);
  CsvRow(text, subject, id, prefix + "greatest", figures.greatest);
  CsvRow(text, subject, id, prefix + "percentile_error", figures.percentileError);
  for (std::size_t k = 0; k < figures.percentiles.size(); ++k) {
    char name[8];
    // Index 0 is the first percentile, so k + 1 is printed, with two digits at least: p01, p10,
    // p99.
    std::snprintf(name, sizeof name, "p%02zu", k + 1);
    CsvRow(text, subject, id, prefix + name, figures.percentiles[k]);
  }
  // Each bin gives three rows, its two edges and its count. Reading edge bin + 1 needs one more
  // edge than there are counts.
  for (std::size_t bin = 0; bin < figures.histogramCounts.size(); ++bin) {
    const std::string name = prefix + "histogram_" + std::to_string(bin);
    CsvRow(text, subject, id, name + "_from", figures.histogramEdges[bin]);
    CsvRow(text, subject, id, name + "_to", figures.histogramEdges[bin + 1]);
    CsvRow(text, subject, id, name + "_count", static_cast<double>(figures.histogramCounts[bin]));
  }
}

}  // namespace

std::string WriteRiskSummary(const RiskReport& report) {
  const VKTRiskResults& results = report.results;
  std::string text = "Risk of " + EscapeControlCharacters(report.modelName) + ": " + std::to_string(results.samples) +
                     " samples, seed " + std::to_string(report.seed) + ", " + TimeTypeLabel(report.timeType) + "\n";
  if (results.failedSamples > 0) {
    text += "Failed samples: " + std::to_string(results.failedSamples) + " (" +
            Percent(static_cast<double>(results.failedSamples) / static_cast<double>(results.samples)) +
            "; the first is sample " + std::to_string(results.firstFailedSample) +
            "): their durations break a constraint such as a maximum lag; the figures leave them out\n";
  }
  // Must come before anything that reads the finish figures or the activities, which mean nothing
  // without a successful sample. A run of zero samples ends here too.
  if (results.failedSamples == results.samples) return text + "Every sample failed: there are no figures.\n";
  const VKTRiskTimeFigures& finish = results.planFinish;
  text += "\nPlan finish\n";
  text += "  mean " + NumberText(finish.mean, NumberForm::Resolution) + ", deviation " +
          NumberText(finish.deviation, NumberForm::Resolution) + ", least " +
          NumberText(finish.least, NumberForm::Resolution) + ", greatest " +
          NumberText(finish.greatest, NumberForm::Resolution) + "\n ";
  // Percentile k is at index k - 1, so P95 reads index 94 and the list needs at least 95 entries.
  // The line before ends in one space and each entry starts with another, which makes the indent
  // of two.
  for (const int k : {10, 20, 50, 80, 90, 95}) {
    text += " P" + std::to_string(k) + " " +
            NumberText(finish.percentiles[static_cast<std::size_t>(k - 1)], NumberForm::Resolution);
  }
  text += "\n";
  // Tests the probability but also reads the deadline, so whoever fills the results must set the
  // deadline whenever the probability is set.
  if (results.deadlineProbability) {
    text += "  deadline " + NumberText(*results.deadline, NumberForm::Resolution) + ": met in " +
            Percent(*results.deadlineProbability) + " of the samples\n";
  }
  // Ranked by absolute value, since a strong negative correlation drives the finish as much as a
  // positive one: -0.8 comes before 0.5. The sign is kept in the printed figure.
  const std::vector<std::size_t> drivers = Strongest(
      report, [](const VKTRiskActivityFigures& figures) { return figures.sensitivity.has_value(); },
      [](const VKTRiskActivityFigures& figures) { return std::fabs(*figures.sensitivity); });
  if (!drivers.empty()) {
    text += "\nStrongest drivers (rank correlation of the duration with the plan finish)\n";
    for (std::size_t rank = 0; rank < drivers.size(); ++rank) {
      const RiskReportActivity& activity = report.activities[drivers[rank]];
      text += "  " + std::to_string(rank + 1) + ". " + Label(activity) + "  " +
              Fixed(*activity.figures.sensitivity, 3) + "\n";
    }
  }
  // Activities with children are left out, so the ten places go to the activities at the bottom of
  // the tree.
  const std::vector<std::size_t> critical = Strongest(
      report, [](const VKTRiskActivityFigures& figures) { return !figures.hasChildren; },
      [](const VKTRiskActivityFigures& figures) { return figures.criticality; });
  if (!critical.empty()) {
    text += "\nHighest criticality indices (share of the samples in which the activity is critical)\n";
    for (std::size_t rank = 0; rank < critical.size(); ++rank) {
      const RiskReportActivity& activity = report.activities[critical[rank]];
      text += "  " + std::to_string(rank + 1) + ". " + Label(activity) + "  " + Percent(activity.figures.criticality) +
              "\n";
    }
  }
  for (std::size_t event = 0; event < results.eventOccurrences.size(); ++event) {
    // Written inside the loop so that a run without events gets no heading.
    if (event == 0) text += "\nRisk events\n";
    text += "  " + EscapeControlCharacters(report.eventIds[event]) + ": occurred in " +
            Percent(static_cast<double>(results.eventOccurrences[event]) / static_cast<double>(results.samples)) +
            " of the samples\n";
  }
  return text;
}

std::string WriteRiskJson(const RiskReport& report) {
  const VKTRiskResults& results = report.results;
  std::string text =
      "{\n  \"model\": " + JsonString(report.modelName) + ",\n  \"timeType\": " + std::to_string(report.timeType) +
      ",\n  \"seed\": " + std::to_string(report.seed) + ",\n  \"samples\": " + std::to_string(results.samples) +
      ",\n  \"failedSamples\": " + std::to_string(results.failedSamples) + ",\n  \"firstFailedSample\": " +
      (results.firstFailedSample < 0 ? std::string("null") : std::to_string(results.firstFailedSample)) + ",\n";
  // Without a successful sample planFinish is null, but the key stays, so a reader finds the same
  // top-level keys in every report.
  const bool figures = results.failedSamples < results.samples;
  text += "  \"planFinish\": " + (figures ? JsonTimeFigures(results.planFinish) : std::string("null")) + ",\n";
  text += "  \"deadline\": " + (results.deadline ? JsonNumber(*results.deadline) : std::string("null")) + ",\n";
  text += "  \"deadlineProbability\": " +
          (results.deadlineProbability ? JsonNumber(*results.deadlineProbability) : std::string("null")) + ",\n";
  text += "  \"events\": [";
  for (std::size_t event = 0; event < results.eventOccurrences.size(); ++event) {
    text += std::string(event == 0 ? "\n" : ",\n") + "    {\"id\": " + JsonString(report.eventIds[event]) +
            ", \"occurrences\": " + std::to_string(results.eventOccurrences[event]) + "}";
  }
  // An empty list closes on the same line as "[]"; otherwise the bracket goes on its own line
  // after the last entry.
  text += results.eventOccurrences.empty() ? "],\n" : "\n  ],\n";
  text += "  \"activities\": [";
  for (std::size_t index = 0; index < report.activities.size(); ++index) {
    const RiskReportActivity& activity = report.activities[index];
    const VKTRiskActivityFigures& row = activity.figures;
    text += std::string(index == 0 ? "\n" : ",\n") + "    {\"id\": " + JsonString(activity.id) +
            ", \"name\": " + JsonString(activity.name) + ", \"hasChildren\": " + (row.hasChildren ? "true" : "false") +
            ", \"milestone\": " + (row.milestone ? "true" : "false") +
            ", \"uncertain\": " + (row.uncertain ? "true" : "false");
    for (std::size_t k = 0; k < 4; ++k)
      text += ", \"start" + std::string(kActivityPercentiles[k]).replace(0, 1, "P") +
              "\": " + JsonNumber(row.startPercentiles[k]);
    for (std::size_t k = 0; k < 4; ++k)
      text += ", \"finish" + std::string(kActivityPercentiles[k]).replace(0, 1, "P") +
              "\": " + JsonNumber(row.finishPercentiles[k]);
    text += ", \"percentileError\": " + JsonNumber(row.percentileError) +
            ", \"criticality\": " + JsonNumber(row.criticality) +
            ", \"sensitivity\": " + (row.sensitivity ? JsonNumber(*row.sensitivity) : std::string("null"));
    // The full distribution is optional per activity, and here the key is left out rather than set
    // to null.
    if (row.finish) text += ", \"finish\": " + JsonTimeFigures(*row.finish);
    text += "}";
  }
  text += report.activities.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return text;
}

std::string WriteRiskCsv(const RiskReport& report) {
  const VKTRiskResults& results = report.results;
  std::string text = "subject,id,figure,value\n";
  CsvRow(text, "run", "", "samples", static_cast<double>(results.samples));
  CsvRow(text, "run", "", "seed", static_cast<double>(report.seed));
  CsvRow(text, "run", "", "time_type", report.timeType);
  CsvRow(text, "run", "", "failed_samples", static_cast<double>(results.failedSamples));
  if (results.firstFailedSample >= 0)
    CsvRow(text, "run", "", "first_failed_sample", static_cast<double>(results.firstFailedSample));
  // The rows about the run are already written, so a wholly failed run still reports its samples,
  // seed and failures.
  if (results.failedSamples == results.samples) return text;
  CsvTimeFigures(text, "plan", "", "finish_", results.planFinish);
  if (results.deadlineProbability) {
    CsvRow(text, "plan", "", "deadline", *results.deadline);
    CsvRow(text, "plan", "", "deadline_probability", *results.deadlineProbability);
  }
  for (std::size_t event = 0; event < results.eventOccurrences.size(); ++event) {
    CsvRow(text, "event", report.eventIds[event], "occurrences", static_cast<double>(results.eventOccurrences[event]));
  }
  for (const RiskReportActivity& activity : report.activities) {
    const VKTRiskActivityFigures& row = activity.figures;
    for (std::size_t k = 0; k < 4; ++k) {
      CsvRow(text, "activity", activity.id, std::string("start_") + kActivityPercentiles[k], row.startPercentiles[k]);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      CsvRow(text, "activity", activity.id, std::string("finish_") + kActivityPercentiles[k], row.finishPercentiles[k]);
    }
    CsvRow(text, "activity", activity.id, "percentile_error", row.percentileError);
    CsvRow(text, "activity", activity.id, "criticality", row.criticality);
    if (row.sensitivity) CsvRow(text, "activity", activity.id, "sensitivity", *row.sensitivity);
    // The prefix keeps these rows apart from the finish percentiles above: finish_p10 is one of
    // the four, finish_distribution_p10 belongs to the full distribution.
    if (row.finish) CsvTimeFigures(text, "activity", activity.id, "finish_distribution_", *row.finish);
  }
  return text;
}
