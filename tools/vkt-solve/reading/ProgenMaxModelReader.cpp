#include "ProgenMaxModelReader.h"

#include <vector>

#include "LineFormatReader.h"

namespace {

// One arc of a job's successor row.
struct TimeLag {
  std::size_t successor = 0;
  long long lag = 0;
};

// One job as its two rows give it.
struct ProgenJob {
  long long duration = 0;
  std::vector<TimeLag> lags;
};

// Reads the header, the successor rows and the duration rows in that order;
// every fault names its line. Blank lines are passed over.
class ProgenMaxReader final : public LineFormatReader {
 public:
  using LineFormatReader::LineFormatReader;

 private:
  bool ReadRows() override { return ReadHeader() && ReadSuccessorRows() && ReadDurationRows(); }

  // The words of the next non-blank line, whose number goes to `line`; false
  // at the end of the file.
  bool NextRow(std::size_t& line, std::vector<std::string>& words) {
    line = _text.NextNonBlankLine(_nextLine);
    if (line == 0) {
      line = _text.LineCount() + 1;
      return false;
    }
    _nextLine = line + 1;
    words = _text.Words(line);
    return true;
  }

  // The id of the dummy end job, n + 1.
  std::string LastJobId() const { return std::to_string(_jobs.size() - 1); }

  // "n K ..." : n real jobs, which with the two dummies are 0 to n + 1.
  bool ReadHeader() {
    std::size_t line = 0;
    std::vector<std::string> words;
    if (!NextRow(line, words)) return Fault(line, "the file is empty");
    long long realJobs = 0;
    if (!NumberedText::ReadInteger(words[0], realJobs) || realJobs < 0) {
      return Fault(line, "the header must start with the number of jobs");
    }
    if (static_cast<unsigned long long>(realJobs) + 2 > _text.LineCount()) {
      return Fault(line, "the file is too short for " + words[0] + " jobs");
    }
    _jobs.resize(static_cast<std::size_t>(realJobs) + 2);
    return true;
  }

  // Reads the next row, which must be that of `job`, into `line` and
  // `words`, and checks the job number and the mode that open it.
  bool ReadJobRow(std::size_t job, std::size_t& line, std::vector<std::string>& words) {
    const std::string expected = std::to_string(job);
    if (!NextRow(line, words)) return Fault(line, "the file ends before the row of job " + expected);
    long long number = 0;
    if (!NumberedText::ReadInteger(words[0], number) || number != static_cast<long long>(job)) {
      return Fault(line, "expected the row of job " + expected + ", found \"" + words[0] + "\"");
    }
    if (words.size() < 3) return Fault(line, "the row of job " + expected + " is incomplete");
    if (words[1] != "1") {
      return Fault(line, "job " + expected + " has mode " + words[1] + "; only single-mode projects can be read");
    }
    return true;
  }

  // "[l]" (or a bare l) as an integer lag.
  static bool ReadLag(const std::string& word, long long& lag) {
    if (word.size() >= 2 && word.front() == '[' && word.back() == ']') {
      return NumberedText::ReadInteger(word.substr(1, word.size() - 2), lag);
    }
    return NumberedText::ReadInteger(word, lag);
  }

  // "id mode #successors successors... [lag]..." for every job in order.
  bool ReadSuccessorRows() {
    for (std::size_t job = 0; job < _jobs.size(); ++job) {
      std::size_t line = 0;
      std::vector<std::string> words;
      if (!ReadJobRow(job, line, words)) return false;
      long long count = 0;
      if (!NumberedText::ReadInteger(words[2], count) || count < 0) {
        return Fault(line, "the number of successors must be an integer >= 0");
      }
      const std::size_t arcs = static_cast<std::size_t>(count);
      if (words.size() != 3 + 2 * arcs) {
        return Fault(line, "job " + words[0] + " announces " + words[2] +
                               " successors, which needs as many ids and as many lags");
      }
      for (std::size_t arc = 0; arc < arcs; ++arc) {
        const std::string& successorWord = words[3 + arc];
        const std::string& lagWord = words[3 + arcs + arc];
        long long successor = 0;
        if (!NumberedText::ReadInteger(successorWord, successor) || successor < 0 ||
            successor >= static_cast<long long>(_jobs.size())) {
          return Fault(line, "successor \"" + successorWord + "\" is not a job (0 to " + LastJobId() + ")");
        }
        long long lag = 0;
        if (!ReadLag(lagWord, lag)) return Fault(line, "the time lag \"" + lagWord + "\" is not an integer");
        _jobs[job].lags.push_back({static_cast<std::size_t>(successor), lag});
      }
    }
    return true;
  }

  // "id mode duration demands..." for every job in order.
  bool ReadDurationRows() {
    for (std::size_t job = 0; job < _jobs.size(); ++job) {
      std::size_t line = 0;
      std::vector<std::string> words;
      if (!ReadJobRow(job, line, words) || !ReadDuration(line, words, _jobs[job].duration)) return false;
    }
    return true;
  }

  // The root "project" with its jobs; each arc i -> j gives j a start-start
  // entry on i.
  void Describe(ModelDescription& model) const override {
    DescribeJobs(_jobs, 0, model);
    std::vector<JobArc> arcs;
    for (std::size_t job = 0; job < _jobs.size(); ++job) {
      for (const TimeLag& arc : _jobs[job].lags) {
        arcs.push_back({arc.successor + 1, job + 1, static_cast<double>(arc.lag)});
      }
    }
    StoreArcs(model, std::move(arcs), PrecedenceFamily::StartStart, 5);
  }

  std::vector<ProgenJob> _jobs;
  std::size_t _nextLine = 1;
};

}  // namespace

bool ReadProgenMaxModel(const std::string& text, const std::string& fileName, ModelDescription& model,
                        std::string& error) {
  return ProgenMaxReader(text, fileName).Read(model, error);
}
