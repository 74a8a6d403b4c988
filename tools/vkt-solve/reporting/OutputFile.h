// One output file, written as careful tools write one: the whole text is
// finished in a temporary file beside the target before anything is
// replaced, and the replaced file keeps its permission bits, its owner and
// group where the process may set them, and its other hard links; a
// symbolic link is written through and stays a link, a loop of links is
// refused, and anything that is not a regular file (a FIFO, a terminal,
// /dev/stdout) is written directly.
#pragma once

#include <sys/types.h>

#include <string>

class OutputFile {
 public:
  explicit OutputFile(std::string path);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Removes a temporary file that was never put in place.
  ~OutputFile();

  // Makes the file ready to take `text`: for a regular or a new file, writes
  // it whole into a temporary file beside the target (and, for a target with
  // other hard links, reserves its room in the target); for anything else,
  // keeps it for WriteDirectly. False with `error` set; the target is left alone.
  bool Prepare(std::string text, std::string& error);
  // Writes the text into a target that is no regular file; nothing for the others.
  bool WriteDirectly(std::string& error);
  // False when the temporary file is no longer where it was made (its folder
  // was removed or moved).
  bool CheckTemporaryFile(std::string& error) const;
  // Puts the temporary file in place: renames it over the target, or copies
  // it into a target with other hard links, which is not atomic against a
  // crash. Best called with the terminating signals held.
  bool Replace(std::string& error);

 private:
  std::string _path;
  // The file that a chain of symbolic links leads to; empty when written directly.
  std::string _target;
  std::string _temporary;
  int _temporaryDescriptor = -1;
  // Its place in the list of pending files that a signal removes.
  int _pendingPlace = -1;
  // Open on a target with other hard links, which is copied into.
  int _targetDescriptor = -1;
  off_t _size = 0;
  std::string _directText;
  bool _direct = false;

  void RemoveTemporaryFile();
};

// True when the two paths name one file, through links and "..", whether it
// exists yet or not.
bool SameFile(const std::string& first, const std::string& second);
