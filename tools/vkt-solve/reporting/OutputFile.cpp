#include "OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets `error` to the reason `failure` (an errno value) for `path`.
bool Fail(const std::string& path, int failure, std::string& error) {
  error = path + ": cannot write the file: " + std::strerror(failure);
  return false;
}

// Writes all of `text` to the open descriptor, across short writes.
bool WriteAll(int descriptor, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count == 0) errno = EIO;
    if (count <= 0) return false;
    written += static_cast<std::size_t>(count);
  }
  return true;
}

// The permissions a new file gets from the process's file mode mask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

// The temporary file is made by mkstemp beside the target, so that the final
// rename stays within one file system; on any fault it is removed again.
bool WriteFileWhole(const std::string& path, const std::string& text, std::string& error) {
  const std::filesystem::path target(path);
  const std::filesystem::path directory = target.has_parent_path() ? target.parent_path() : ".";
  const std::string pattern = (directory / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int descriptor = ::mkstemp(name.data());
  if (descriptor < 0) return Fail(path, errno, error);
  const std::string temporary(name.data());
  int failure = 0;
  if (!WriteAll(descriptor, text) || ::fchmod(descriptor, NewFileMode()) != 0) failure = errno;
  if (::close(descriptor) != 0 && failure == 0) failure = errno;
  if (failure == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) failure = errno;
  if (failure == 0) return true;
  std::remove(temporary.c_str());
  return Fail(path, failure, error);
}
