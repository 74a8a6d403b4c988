// What the readers of line-based project formats share: the file's numbered
// text and name, the first fault found with its line, the checks of a job's
// duration, and the model they describe: a root "project" over the jobs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "ModelDescription.h"
#include "NumberedText.h"

class LineFormatReader {
 public:
  LineFormatReader(const std::string& text, const std::string& fileName) : _text(text), _fileName(fileName) {}
  virtual ~LineFormatReader() = default;

  // Reads the file into `model`; false with `error` naming the line of the
  // first fault.
  bool Read(ModelDescription& model, std::string& error) {
    if (!ReadRows()) {
      error = _error;
      return false;
    }
    Describe(model);
    return true;
  }

 protected:
  // Reads the rows of the format, stopping at the first fault.
  virtual bool ReadRows() = 0;
  // Describes the jobs that were read.
  virtual void Describe(ModelDescription& model) const = 0;

  // Records a fault at `line`; answers false for the caller to pass on.
  bool Fault(std::size_t line, const std::string& text) {
    _error = _fileName + ":" + std::to_string(line) + ": " + text;
    return false;
  }

  // Reads the third word of a job row, "id mode duration ...", as the job's
  // duration, an integer >= 0.
  bool ReadDuration(std::size_t line, const std::vector<std::string>& words, long long& duration) {
    if (!NumberedText::ReadInteger(words[2], duration) || duration < 0) {
      return Fault(line, "the duration of job " + words[0] + " must be an integer >= 0");
    }
    return true;
  }

  // Sets `model` to the root "project" with one child per job, in order,
  // each named "job ID" with ids counted from `firstId`; says in the notes
  // that the project's resources are ignored.
  template <class Job>
  void DescribeJobs(const std::vector<Job>& jobs, std::size_t firstId, ModelDescription& model) const {
    model = ModelDescription{};
    model.activities.resize(jobs.size() + 1);
    model.activities[0].id = "project";
    model.activities[0].name = "project";
    for (std::size_t job = 0; job < jobs.size(); ++job) {
      ModelActivity& activity = model.activities[job + 1];
      activity.id = std::to_string(job + firstId);
      activity.name = "job " + activity.id;
      activity.duration = static_cast<double>(jobs[job].duration);
      activity.durationType5 = activity.duration;
      activity.durationType7 = activity.duration;
      activity.parent = 0;
    }
    model.SetChildrenFromParents();
    model.notes.push_back(_fileName + ": the resources of the project are ignored");
  }

  // A relation of the jobs: activity `to` answers its one query with `from`.
  struct JobArc {
    std::size_t to;
    std::size_t from;
    double delay;
  };

  // Gives every activity `to` of the arcs one query of `family` and
  // `variant`, answered by the activities `from` in the order of the arcs.
  static void StoreArcs(ModelDescription& model, std::vector<JobArc> arcs, PrecedenceFamily family, int variant) {
    std::stable_sort(arcs.begin(), arcs.end(),
                     [](const JobArc& left, const JobArc& right) { return left.to < right.to; });
    model.ReserveAnswers(arcs.size());
    for (const JobArc& arc : arcs) model.AppendAnswer(arc.to, family, variant, {arc.from, arc.delay, 0});
  }

  NumberedText _text;
  const std::string& _fileName;
  std::string _error;
};
