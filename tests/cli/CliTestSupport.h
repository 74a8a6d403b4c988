// Helpers of the vkt-solve tests: a scratch directory, files in it, and a run
// of the real binary with its standard streams and exit status captured.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/TemporaryDirectory.h"
#include "support/FileText.h"

namespace cli_test {

// The folder of the public data sets, beside the repository.
inline std::filesystem::path DataDirectory() { return VKT_DATA_DIR; }

using ::ReadFile;

// The "MPM-Time" that a PSPLIB file states: the last column of the line
// after the PROJECT INFORMATION header.
inline int StatedMpmTime(const std::filesystem::path& path) {
  std::istringstream lines(ReadFile(path));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find("MPM-Time") == std::string::npos) continue;
    std::getline(lines, line);
    std::istringstream words(line);
    std::string word, last;
    while (words >> word) last = word;
    return std::stoi(last);
  }
  ADD_FAILURE() << "no MPM-Time in " << path;
  return -1;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A fresh directory, removed with everything in it at the end of the test.
class ScratchDirectory : public TemporaryDirectory {
 public:
  ScratchDirectory() : TemporaryDirectory("vkt-solve-test") {}

  // Writes `text` to the file `name` in the directory and answers its path.
  std::string File(const std::string& name, const std::string& text) const {
    WriteFile(name, text);
    return (Path() / name).string();
  }
  // The names of the entries of the directory.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Path())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
};

struct ToolRun {
  int status = -1;
  std::string output;
  std::string messages;
};

// `text` quoted for the shell.
inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char character : text) {
    if (character == '\'') {
      quoted += "'\\''";
    } else {
      quoted += character;
    }
  }
  return quoted + "'";
}

// Runs the vkt-solve binary with `arguments` and `input` on its standard
// input, from the scratch directory; `outputRedirection` is the shell's
// redirection of its standard output, and `shellSetup` a command that the
// shell runs first (a limit, for instance).
inline ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& input = "",
                       const std::string& outputRedirection = ">stdout", const std::string& shellSetup = "") {
  const ScratchDirectory streams;
  const std::string inputPath = streams.File("stdin", input);
  std::string command = "cd " + ShellQuoted(streams.Path().string()) + " && " +
                        (shellSetup.empty() ? "" : shellSetup + " && ") + ShellQuoted(VKT_SOLVE_PATH);
  for (const std::string& argument : arguments) command += " " + ShellQuoted(argument);
  command += " <stdin " + outputRedirection + " 2>stderr";
  const int status = std::system(command.c_str());
  ToolRun run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.output = ReadFile(streams.Path() / "stdout");
  run.messages = ReadFile(streams.Path() / "stderr");
  return run;
}

// The cells of each row of a CSV output after its header, split at commas
// (the tests' ids and names hold none).
inline std::vector<std::vector<std::string>> CsvCells(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    std::vector<std::string>& cells = rows.emplace_back();
    std::istringstream fields(line);
    for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
  }
  return rows;
}

// The rows of the CSV with --float, one text each: "id start-end late
// lateStart-lateEnd float totalFloat".
inline std::vector<std::string> FloatRows(const ToolRun& run) {
  std::vector<std::string> rows;
  for (const std::vector<std::string>& cells : CsvCells(run.output)) {
    if (cells.size() < 8) continue;
    rows.push_back(cells[1] + " " + cells[3] + "-" + cells[4] + " late " + cells[5] + "-" + cells[6] + " float " +
                   cells[7]);
  }
  return rows;
}

}  // namespace cli_test
