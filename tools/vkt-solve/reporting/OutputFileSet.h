// The outputs of one run, written all or none: every file is finished as a
// temporary file first, then the outputs that cannot be replaced (devices,
// FIFOs, standard output) are written and flushed, then the files are put in
// place together with the terminating signals held. A failure before that
// last step leaves every file as it was, and whatever ends the set early (a
// failure, an exception, a terminating signal) leaves no temporary file.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "OutputFile.h"

class OutputFileSet {
 public:
  OutputFileSet() = default;
  OutputFileSet(const OutputFileSet&) = delete;
  OutputFileSet& operator=(const OutputFileSet&) = delete;
  ~OutputFileSet();

  // Adds the file `path` with `text` and prepares it (OutputFile::Prepare);
  // false with `error` set.
  bool AddFile(const std::string& path, std::string text, std::string& error);
  // Adds `text` for `stream`, called `name` in messages ("standard output").
  void AddStream(std::ostream& stream, std::string name, std::string text);
  // Writes the direct outputs and the streams, then puts every file in place;
  // false with `error` set.
  bool Commit(std::string& error);

 private:
  struct StreamText {
    std::ostream* stream;
    std::string name;
    std::string text;
  };
  std::vector<std::unique_ptr<OutputFile>> _files;
  std::vector<StreamText> _streams;
};

// Writes `text` to `path` as a set of one file.
bool WriteFileWhole(const std::string& path, std::string text, std::string& error);
