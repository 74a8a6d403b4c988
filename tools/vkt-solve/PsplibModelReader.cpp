#include "PsplibModelReader.h"

#include <vector>

#include "LineFormatReader.h"

namespace {

constexpr const char* jobCountLabel = "jobs (incl. supersource/sink";
constexpr const char* precedenceSection = "PRECEDENCE RELATIONS:";
constexpr const char* durationSection = "REQUESTS/DURATIONS:";

// One job as its two rows give it.
struct PsplibJob {
  long long duration = 0;
  std::vector<long long> successors;
};

// Reads the file section by section; every fault names its line.
class PsplibReader : public LineFormatReader {
 public:
  PsplibReader(const std::string& text, const std::string& fileName)
      : LineFormatReader(text, fileName) {}

  bool Read(ModelDescription& model, std::string& error) {
    if (!ReadJobCount() || !ReadPrecedences() || !ReadDurations()) {
      error = _error;
      return false;
    }
    Describe(model);
    return true;
  }

 private:
  // The number of the first line that starts with `label`, or 0.
  std::size_t FindLine(const std::string& label) const {
    for (std::size_t number = 1; number <= _text.LineCount(); ++number) {
      if (_text.Line(number).rfind(label, 0) == 0) return number;
    }
    return 0;
  }

  // The line after the last one, for faults about what is missing.
  std::size_t EndLine() const { return _text.LineCount() + 1; }

  // "jobs (incl. supersource/sink ):  32" gives the number of jobs; each job
  // needs two rows, so a count beyond the file's lines is a fault too.
  bool ReadJobCount() {
    const std::size_t line = FindLine(jobCountLabel);
    if (line == 0) return Fault(EndLine(), "no line \"jobs (incl. supersource/sink ):\"");
    const std::vector<std::string> words = _text.Words(line);
    long long count = 0;
    if (_text.Line(line).find(':') == std::string::npos ||
        !NumberedText::ReadInteger(words.back(), count) || count < 1) {
      return Fault(line, "the number of jobs must be a positive integer");
    }
    if (count > static_cast<long long>(_text.LineCount())) {
      return Fault(line, "the file is too short for " + words.back() + " jobs");
    }
    _jobs.resize(static_cast<std::size_t>(count));
    return true;
  }

  // The first line after a section title whose first word is a number, past
  // the column headers; 0 when the file ends first.
  std::size_t FirstRowOf(const char* section) const {
    const std::size_t title = FindLine(section);
    if (title == 0) return 0;
    for (std::size_t number = title + 1; number <= _text.LineCount(); ++number) {
      const std::vector<std::string> words = _text.Words(number);
      long long value = 0;
      if (!words.empty() && NumberedText::ReadInteger(words[0], value)) return number;
      if (!words.empty() && words[0].rfind("***", 0) == 0) return number;
    }
    return 0;
  }

  // Checks the job number and the mode count that open every row.
  bool ReadRowStart(std::size_t line, const std::vector<std::string>& words, std::size_t job,
                    std::size_t minimumWords) {
    long long number = 0;
    if (words.empty() || !NumberedText::ReadInteger(words[0], number)) {
      return Fault(line, "expected the row of job " + std::to_string(job));
    }
    if (number != static_cast<long long>(job)) {
      return Fault(line, "expected job " + std::to_string(job) + ", found job " + words[0]);
    }
    if (words.size() < minimumWords) return Fault(line, "the row of job " + words[0] + " is incomplete");
    long long modes = 0;
    if (!NumberedText::ReadInteger(words[1], modes) || modes != 1) {
      return Fault(line, "job " + words[0] + " has " + words[1] +
                             " modes; only single-mode projects can be read");
    }
    return true;
  }

  // "jobnr. #modes #successors successors..." for every job in order.
  bool ReadPrecedences() {
    const std::size_t first = FirstRowOf(precedenceSection);
    if (first == 0) return Fault(EndLine(), "no section \"PRECEDENCE RELATIONS:\" with job rows");
    for (std::size_t job = 1; job <= _jobs.size(); ++job) {
      const std::size_t line = first + job - 1;
      if (line > _text.LineCount()) return Fault(line, "the file ends before the row of job " + std::to_string(job));
      const std::vector<std::string> words = _text.Words(line);
      if (!ReadRowStart(line, words, job, 3)) return false;
      long long count = 0;
      if (!NumberedText::ReadInteger(words[2], count) || count < 0) {
        return Fault(line, "the number of successors must be an integer >= 0");
      }
      if (words.size() != 3 + static_cast<std::size_t>(count)) {
        return Fault(line, "job " + words[0] + " announces " + words[2] + " successors and lists " +
                               std::to_string(words.size() - 3));
      }
      for (std::size_t index = 3; index < words.size(); ++index) {
        long long successor = 0;
        if (!NumberedText::ReadInteger(words[index], successor) || successor < 1 ||
            successor > static_cast<long long>(_jobs.size())) {
          return Fault(line, "successor \"" + words[index] + "\" is not a job (1 to " +
                                 std::to_string(_jobs.size()) + ")");
        }
        _jobs[job - 1].successors.push_back(successor);
      }
    }
    return true;
  }

  // "jobnr. mode duration R1 R2 ..." for every job in order.
  bool ReadDurations() {
    const std::size_t first = FirstRowOf(durationSection);
    if (first == 0) return Fault(EndLine(), "no section \"REQUESTS/DURATIONS:\" with job rows");
    for (std::size_t job = 1; job <= _jobs.size(); ++job) {
      const std::size_t line = first + job - 1;
      if (line > _text.LineCount()) return Fault(line, "the file ends before the row of job " + std::to_string(job));
      const std::vector<std::string> words = _text.Words(line);
      if (!ReadRowStart(line, words, job, 3)) return false;
      long long duration = 0;
      if (!NumberedText::ReadInteger(words[2], duration) || duration < 0) {
        return Fault(line, "the duration of job " + words[0] + " must be an integer >= 0");
      }
      _jobs[job - 1].duration = duration;
    }
    return true;
  }

  // The root "project" with its jobs; job j names job i as predecessor when
  // i lists j as successor.
  void Describe(ModelDescription& model) const {
    model = ModelDescription{};
    model.activities.resize(_jobs.size() + 1);
    model.activities[0].id = "project";
    model.activities[0].name = "project";
    for (std::size_t job = 1; job <= _jobs.size(); ++job) {
      ModelActivity& activity = model.activities[job];
      activity.id = std::to_string(job);
      activity.name = "job " + activity.id;
      activity.duration = static_cast<double>(_jobs[job - 1].duration);
      activity.durationType5 = activity.duration;
      activity.durationType7 = activity.duration;
      activity.parent = 0;
      model.activities[0].children.push_back(job);
    }
    for (std::size_t job = 1; job <= _jobs.size(); ++job) {
      for (long long successor : _jobs[job - 1].successors) {
        std::vector<ModelQuery>& queries = model.activities[static_cast<std::size_t>(successor)].queries;
        if (queries.empty()) queries.push_back(ModelQuery{PrecedenceFamily::Predecessor, 1, {}});
        queries.front().entries.push_back({job, 0.0, 0});
      }
    }
    NoteIgnoredResources(model);
  }

  std::vector<PsplibJob> _jobs;
};

}  // namespace

bool ReadPsplibModel(const std::string& text, const std::string& fileName,
                     ModelDescription& model, std::string& error) {
  return PsplibReader(text, fileName).Read(model, error);
}
