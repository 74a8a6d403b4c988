// A console reporter that also keeps each benchmark's time per iteration (the
// median when repetitions give one), so that a run can print the ratio of
// two benchmarks at every size they share, measured side by side.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.iterations == 0 || run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      // A fixed iteration count is part of the name; sizes are compared without it.
      std::string name = run.run_name.str();
      if (const auto fixed = name.find("/iterations:"); fixed != std::string::npos) name.erase(fixed);
      if (!median && medians_.count(name) != 0) continue;
      times_[name] = run.real_accumulated_time / static_cast<double>(run.iterations);
      if (median) medians_.insert(name);
    }
  }

  // For every size of `prefix`, its time over the time of `reference` at that
  // size: "<label> at <size><unit>: <ratio>".
  void printRatios(const std::string& prefix, const std::string& reference, const char* label, const char* unit) const {
    for (const auto& [name, time] : times_) {
      if (name.rfind(prefix, 0) != 0) continue;
      const std::string size = name.substr(prefix.size());
      const auto referenceTime = times_.find(reference + size);
      if (referenceTime == times_.end() || referenceTime->second <= 0) continue;
      std::printf("%s at %s%s: %.3f\n", label, size.c_str(), unit, time / referenceTime->second);
    }
  }

 private:
  std::map<std::string, double> times_;
  std::set<std::string> medians_;
};
