// An output file written as careful tools write one: nothing is replaced
// until the whole text is on disk, a replaced file keeps its permission bits,
// a symbolic link is written through and stays a link, and anything that is
// not a regular file (a FIFO, a terminal, /dev/stdout) is written directly.
#pragma once

#include <string>

class OutputFile {
 public:
  explicit OutputFile(std::string path);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Removes a temporary file that was never put in place.
  ~OutputFile();

  // Makes the file ready to take `text`: for a regular or a new file, writes
  // it whole into a temporary file beside the target; for anything else,
  // keeps it for Commit. False with `error` set; the target is left alone.
  bool Prepare(const std::string& text, std::string& error);
  // Puts the prepared text in place: renames the temporary file over the
  // target, or writes straight into a target that is no regular file.
  bool Commit(std::string& error);

 private:
  std::string _path;
  // The file that a chain of symbolic links leads to; empty when written directly.
  std::string _target;
  std::string _temporary;
  std::string _directText;
};

// Writes `text` to `path` as one prepared and committed OutputFile.
bool WriteFileWhole(const std::string& path, const std::string& text, std::string& error);

// True when the two paths name one file, through links and "..", whether it
// exists yet or not.
bool SameFile(const std::string& first, const std::string& second);
