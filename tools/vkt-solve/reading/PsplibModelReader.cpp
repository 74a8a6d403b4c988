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
class PsplibReader final : public LineFormatReader {
 public:
  using LineFormatReader::LineFormatReader;

 private:
  bool ReadRows() override { return ReadJobCount() && ReadPrecedences() && ReadDurations(); }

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
    if (_text.Line(line).find(':') == std::string::npos || !NumberedText::ReadInteger(words.back(), count) ||
        count < 1) {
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

  // Finds the first job row of `section` into `first`.
  bool FindRows(const char* section, std::size_t& first) {
    first = FirstRowOf(section);
    if (first == 0) return Fault(EndLine(), "no section \"" + std::string(section) + "\" with job rows");
    return true;
  }

  // Reads the row of `job` in the section whose rows start at `first` into
  // `line` and `words`, and checks the job number and the mode count that
  // open it.
  bool ReadJobRow(std::size_t first, std::size_t job, std::size_t& line, std::vector<std::string>& words) {
    line = first + job - 1;
    if (line > _text.LineCount()) return Fault(line, "the file ends before the row of job " + std::to_string(job));
    words = _text.Words(line);
    long long number = 0;
    if (words.empty() || !NumberedText::ReadInteger(words[0], number)) {
      return Fault(line, "expected the row of job " + std::to_string(job));
    }
    if (number != static_cast<long long>(job)) {
      return Fault(line, "expected job " + std::to_string(job) + ", found job " + words[0]);
    }
    if (words.size() < 3) return Fault(line, "the row of job " + words[0] + " is incomplete");
    long long modes = 0;
    if (!NumberedText::ReadInteger(words[1], modes) || modes != 1) {
      return Fault(line, "job " + words[0] + " has " + words[1] + " modes; only single-mode projects can be read");
    }
    return true;
  }

  // "jobnr. #modes #successors successors..." for every job in order.
  bool ReadPrecedences() {
    std::size_t first = 0;
    if (!FindRows(precedenceSection, first)) return false;
    for (std::size_t job = 1; job <= _jobs.size(); ++job) {
      std::size_t line = 0;
      std::vector<std::string> words;
      if (!ReadJobRow(first, job, line, words)) return false;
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
          return Fault(line,
                       "successor \"" + words[index] + "\" is not a job (1 to " + std::to_string(_jobs.size()) + ")");
        }
        _jobs[job - 1].successors.push_back(successor);
      }
    }
    return true;
  }

  // "jobnr. mode duration R1 R2 ..." for every job in order.
  bool ReadDurations() {
    std::size_t first = 0;
    if (!FindRows(durationSection, first)) return false;
    for (std::size_t job = 1; job <= _jobs.size(); ++job) {
      std::size_t line = 0;
      std::vector<std::string> words;
      if (!ReadJobRow(first, job, line, words) || !ReadDuration(line, words, _jobs[job - 1].duration)) {
        return false;
      }
    }
    return true;
  }

  // The root "project" with its jobs; job j names job i as predecessor when
  // i lists j as successor.
  void Describe(ModelDescription& model) const override {
    DescribeJobs(_jobs, 1, model);
    std::vector<JobArc> arcs;
    for (std::size_t job = 1; job <= _jobs.size(); ++job) {
      for (long long successor : _jobs[job - 1].successors)
        arcs.push_back({static_cast<std::size_t>(successor), job, 0.0});
    }
    StoreArcs(model, std::move(arcs), PrecedenceFamily::Predecessor, 1);
  }

  std::vector<PsplibJob> _jobs;
};

}  // namespace

bool ReadPsplibModel(const std::string& text, const std::string& fileName, ModelDescription& model,
                     std::string& error) {
  return PsplibReader(text, fileName).Read(model, error);
}
