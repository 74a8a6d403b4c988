/*
 * Collects several outputs and puts them in place together: adding a file prepares it at once,
 * while streams only store their text until Commit. Commit writes direct targets and streams
 * first, so a failure there leaves the files awaiting replacement as they were.
 */
#include "OutputFileSet.h"

#include <cerrno>
#include <cstring>

#include "PendingFiles.h"

OutputFileSet::~OutputFileSet() = default;

bool OutputFileSet::AddFile(const std::string& path, std::string text, std::string& error) {
  _files.push_back(std::make_unique<OutputFile>(path));
  return _files.back()->Prepare(std::move(text), error);
}

void OutputFileSet::AddStream(std::ostream& stream, std::string name, std::string text) {
  _streams.push_back({&stream, std::move(name), std::move(text)});
}

bool OutputFileSet::Commit(std::string& error) {
  for (const std::unique_ptr<OutputFile>& file : _files) {
    if (!file->WriteDirectly(error)) return false;
  }
  for (StreamText& output : _streams) {
    // Cleared so that a stale errno is not reported as the reason.
    errno = 0;
    output.stream->write(output.text.data(), static_cast<std::streamsize>(output.text.size()));
    output.stream->flush();
    if (*output.stream) continue;
    error = output.name + ": cannot write: " + (errno != 0 ? std::strerror(errno) : "write error");
    return false;
  }
  // Held until return, covering both loops: all temporary files are checked before the first is
  // put in place.
  const TerminatingSignalsHeld held;
  for (const std::unique_ptr<OutputFile>& file : _files) {
    if (!file->CheckTemporaryFile(error)) return false;
  }
  for (const std::unique_ptr<OutputFile>& file : _files) {
    if (!file->Replace(error)) return false;
  }
  return true;
}

bool WriteFileWhole(const std::string& path, std::string text, std::string& error) {
  OutputFileSet set;
  return set.AddFile(path, std::move(text), error) && set.Commit(error);
}
