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

namespace fs = std::filesystem;

// Links are followed at most this far, as the system does.
constexpr int mostLinksFollowed = 40;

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

// Paths of the system's own devices and process views, such as /dev/stdout
// and the /proc/self/fd/1 it leads to, are written where they are.
bool IsSystemPath(const fs::path& path) {
  const std::string text = path.lexically_normal().string();
  return text.rfind("/dev/", 0) == 0 || text.rfind("/proc/", 0) == 0;
}

// Follows the chain of symbolic links from `path`; empty when a step of the
// chain is a system path, which must be written directly.
fs::path FollowLinks(const fs::path& path) {
  fs::path current = path;
  for (int step = 0; step < mostLinksFollowed; ++step) {
    if (IsSystemPath(current)) return {};
    std::error_code code;
    if (!fs::is_symlink(fs::symlink_status(current, code))) return current;
    const fs::path next = fs::read_symlink(current, code);
    if (code) return current;
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return current;
}

}  // namespace

OutputFile::OutputFile(std::string path) : _path(std::move(path)) {}

OutputFile::~OutputFile() {
  if (!_temporary.empty()) std::remove(_temporary.c_str());
}

// The temporary file is made by mkstemp beside the target, so that the final
// rename stays within one file system; it takes the target's permission bits.
bool OutputFile::Prepare(const std::string& text, std::string& error) {
  const fs::path target = FollowLinks(_path);
  struct stat existing {};
  const bool exists = !target.empty() && ::stat(target.c_str(), &existing) == 0;
  if (target.empty() || (exists && !S_ISREG(existing.st_mode))) {
    _directText = text;
    return true;
  }
  _target = target.string();
  const fs::path directory = target.has_parent_path() ? target.parent_path() : ".";
  const std::string pattern = (directory / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int descriptor = ::mkstemp(name.data());
  if (descriptor < 0) return Fail(_path, errno, error);
  _temporary = name.data();
  const mode_t mode = exists ? static_cast<mode_t>(existing.st_mode & 07777) : NewFileMode();
  int failure = 0;
  if (!WriteAll(descriptor, text) || ::fchmod(descriptor, mode) != 0 || ::fsync(descriptor) != 0) {
    failure = errno;
  }
  if (::close(descriptor) != 0 && failure == 0) failure = errno;
  if (failure == 0) return true;
  std::remove(_temporary.c_str());
  _temporary.clear();
  return Fail(_path, failure, error);
}

bool OutputFile::Commit(std::string& error) {
  if (!_temporary.empty()) {
    if (std::rename(_temporary.c_str(), _target.c_str()) != 0) return Fail(_path, errno, error);
    _temporary.clear();
    return true;
  }
  const int descriptor = ::open(_path.c_str(), O_WRONLY | O_CLOEXEC);
  if (descriptor < 0) return Fail(_path, errno, error);
  // A regular file reached through /dev/stdout starts again from empty.
  struct stat opened {};
  if (::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode)) {
    if (::ftruncate(descriptor, 0) != 0) {
      const int failure = errno;
      ::close(descriptor);
      return Fail(_path, failure, error);
    }
  }
  int failure = WriteAll(descriptor, _directText) ? 0 : errno;
  if (::close(descriptor) != 0 && failure == 0) failure = errno;
  if (failure != 0) return Fail(_path, failure, error);
  return true;
}

bool WriteFileWhole(const std::string& path, const std::string& text, std::string& error) {
  OutputFile file(path);
  return file.Prepare(text, error) && file.Commit(error);
}

bool SameFile(const std::string& first, const std::string& second) {
  std::error_code code;
  if (fs::equivalent(first, second, code) && !code) return true;
  const fs::path firstTarget = FollowLinks(fs::absolute(first, code));
  const fs::path secondTarget = FollowLinks(fs::absolute(second, code));
  const fs::path firstName = firstTarget.empty() ? fs::absolute(first, code) : firstTarget;
  const fs::path secondName = secondTarget.empty() ? fs::absolute(second, code) : secondTarget;
  return fs::weakly_canonical(firstName, code).lexically_normal() ==
         fs::weakly_canonical(secondName, code).lexically_normal();
}
