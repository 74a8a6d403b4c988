/*
 * Runs a whole analysis as a single range: opens the job, samples from 0 to Samples() into one
 * partial and merges it. The first step that fails ends the chain, so later steps never meet a job
 * that did not open.
 */
#include "RiskCommand.h"

#include "RiskJob.h"

bool RunRiskAnalysis(const SolveOptions& options, ModelFormat format, std::istream& input, RiskReport& report,
                     std::vector<std::string>& notes, std::string& error,
                     const std::function<void(std::int64_t, std::int64_t)>& progress, ModelDescription* asRead) {
  RiskJob job;
  std::vector<VKTRiskPartial> partials(1);
  return job.Open(options, format, input, notes, error, asRead) &&
         job.RunRange(0, job.Samples(), 0, partials.front(), error, progress) &&
         job.Merge(std::move(partials), report, error);
}
