#include "OutputFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PendingFiles.h"

namespace {

namespace fs = std::filesystem;

// Links are followed at most this far, as the system does.
constexpr int mostLinksFollowed = 40;

// Sets `error` to the reason `failure` (an errno value) for `path`.
bool Fail(const std::string& path, int failure, std::string& error) {
  error = path + ": cannot write the file: " + std::strerror(failure);
  return false;
}

// Where WriteAll writes into a file that cannot seek.
constexpr off_t atPosition = -1;

// Writes all of `size` bytes to the open descriptor across short writes: from
// `offset` on, or at its position for atPosition.
bool WriteAll(int descriptor, const char* data, std::size_t size, off_t offset) {
  std::size_t written = 0;
  while (written < size) {
    const ssize_t count = offset == atPosition ? ::write(descriptor, data + written, size - written)
                                               : ::pwrite(descriptor, data + written, size - written,
                                                          offset + static_cast<off_t>(written));
    if (count < 0 && errno == EINTR) continue;
    if (count == 0) errno = EIO;
    if (count <= 0) return false;
    written += static_cast<std::size_t>(count);
  }
  return true;
}

// Copies the first `size` bytes of `from` over the start of `to`.
bool CopyContent(int from, int to, off_t size) {
  std::vector<char> buffer(1 << 16);
  for (off_t offset = 0; offset < size;) {
    const ssize_t count = ::pread(from, buffer.data(), buffer.size(), offset);
    if (count < 0 && errno == EINTR) continue;
    if (count == 0) errno = EIO;
    if (count <= 0 || !WriteAll(to, buffer.data(), static_cast<std::size_t>(count), offset)) return false;
    offset += count;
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

// Follows the chain of symbolic links from `path` into `end`, which stays
// empty when a step of the chain is a system path, to be written directly.
// False for a chain that does not end (ELOOP).
bool FollowLinks(const fs::path& path, fs::path& end) {
  fs::path current = path;
  for (int step = 0; step <= mostLinksFollowed; ++step) {
    end.clear();
    if (IsSystemPath(current)) return true;
    end = current;
    std::error_code code;
    if (!fs::is_symlink(fs::symlink_status(current, code))) return true;
    const fs::path next = fs::read_symlink(current, code);
    if (code) return true;
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return false;
}

// Gives the temporary file the replaced file's owner and group, or its group
// alone, as far as the process may; a file it may not give away stays its own.
void KeepOwner(int descriptor, const struct stat& existing) {
  if (::fchown(descriptor, existing.st_uid, existing.st_gid) == 0) return;
  static_cast<void>(::fchown(descriptor, static_cast<uid_t>(-1), existing.st_gid));
}

// Reserves the room of `size` bytes in the file without changing its length
// or content, where the file system can; where it cannot, nothing is reserved.
int ReserveRoom(int descriptor, off_t size) {
#if defined(FALLOC_FL_KEEP_SIZE)
  if (size > 0 && ::fallocate(descriptor, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS) {
    return errno;
  }
#endif
  static_cast<void>(descriptor);
  static_cast<void>(size);
  return 0;
}

}  // namespace

OutputFile::OutputFile(std::string path) : _path(std::move(path)) {}

OutputFile::~OutputFile() {
  RemoveTemporaryFile();
  if (_targetDescriptor >= 0) ::close(_targetDescriptor);
}

void OutputFile::RemoveTemporaryFile() {
  if (_temporaryDescriptor >= 0) ::close(_temporaryDescriptor);
  _temporaryDescriptor = -1;
  if (!_temporary.empty()) ::unlink(_temporary.c_str());
  _temporary.clear();
  ForgetPendingFile(_pendingPlace);
  _pendingPlace = -1;
}

// The temporary file is made by mkstemp beside the target, so that the final
// rename stays within one file system; it takes the target's owner and
// permission bits (in this order, as a change of owner clears set-id bits).
bool OutputFile::Prepare(std::string text, std::string& error) {
  fs::path target;
  if (!FollowLinks(_path, target)) return Fail(_path, ELOOP, error);
  struct stat existing {};
  const bool exists = !target.empty() && ::stat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) return Fail(_path, EISDIR, error);
  if (target.empty() || (exists && !S_ISREG(existing.st_mode))) {
    _directText = std::move(text);
    _direct = true;
    return true;
  }
  _target = target.string();
  const fs::path directory = target.has_parent_path() ? target.parent_path() : ".";
  // The name is made before the file, so that nothing between the two can fail.
  std::string name = (directory / ("." + target.filename().string() + ".XXXXXX")).string();
  {
    // A signal between making the file and noting it would leave it behind.
    const TerminatingSignalsHeld held;
    _temporaryDescriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (_temporaryDescriptor < 0) return Fail(_path, errno, error);
    _temporary = std::move(name);
    _pendingPlace = NotePendingFile(_temporary);
  }
  if (_pendingPlace < 0) {
    const int failure = errno;
    RemoveTemporaryFile();
    return Fail(_path, failure, error);
  }
  if (exists) KeepOwner(_temporaryDescriptor, existing);
  const mode_t mode = exists ? static_cast<mode_t>(existing.st_mode & 07777) : NewFileMode();
  _size = static_cast<off_t>(text.size());
  int failure = 0;
  if (!WriteAll(_temporaryDescriptor, text.data(), text.size(), 0) || ::fchmod(_temporaryDescriptor, mode) != 0 ||
      ::fsync(_temporaryDescriptor) != 0) {
    failure = errno;
  }
  // A target with other names is written in place, so that they all see the new text.
  if (failure == 0 && exists && existing.st_nlink > 1) {
    _targetDescriptor = ::open(_target.c_str(), O_WRONLY | O_CLOEXEC);
    failure = _targetDescriptor < 0 ? errno : ReserveRoom(_targetDescriptor, _size);
  }
  if (failure == 0) return true;
  RemoveTemporaryFile();
  return Fail(_path, failure, error);
}

bool OutputFile::WriteDirectly(std::string& error) {
  if (!_direct) return true;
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
  int failure = WriteAll(descriptor, _directText.data(), _directText.size(), atPosition) ? 0 : errno;
  if (::close(descriptor) != 0 && failure == 0) failure = errno;
  if (failure != 0) return Fail(_path, failure, error);
  return true;
}

bool OutputFile::CheckTemporaryFile(std::string& error) const {
  if (_temporary.empty()) return true;
  struct stat opened {};
  struct stat named {};
  if (::fstat(_temporaryDescriptor, &opened) != 0) return Fail(_path, errno, error);
  if (::lstat(_temporary.c_str(), &named) != 0) return Fail(_path, errno, error);
  if (opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) return Fail(_path, ENOENT, error);
  return true;
}

bool OutputFile::Replace(std::string& error) {
  if (_temporary.empty()) return true;
  if (_targetDescriptor >= 0) {
    int failure = 0;
    if (!CopyContent(_temporaryDescriptor, _targetDescriptor, _size) || ::ftruncate(_targetDescriptor, _size) != 0 ||
        ::fsync(_targetDescriptor) != 0) {
      failure = errno;
    }
    if (::close(_targetDescriptor) != 0 && failure == 0) failure = errno;
    _targetDescriptor = -1;
    RemoveTemporaryFile();
    if (failure != 0) return Fail(_path, failure, error);
    return true;
  }
  if (::close(_temporaryDescriptor) != 0) return Fail(_path, errno, error);
  _temporaryDescriptor = -1;
  if (::rename(_temporary.c_str(), _target.c_str()) != 0) return Fail(_path, errno, error);
  ForgetPendingFile(_pendingPlace);
  _pendingPlace = -1;
  _temporary.clear();
  return true;
}

bool SameFile(const std::string& first, const std::string& second) {
  std::error_code code;
  if (fs::equivalent(first, second, code) && !code) return true;
  fs::path firstTarget;
  fs::path secondTarget;
  FollowLinks(fs::absolute(first, code), firstTarget);
  FollowLinks(fs::absolute(second, code), secondTarget);
  const fs::path firstName = firstTarget.empty() ? fs::absolute(first, code) : firstTarget;
  const fs::path secondName = secondTarget.empty() ? fs::absolute(second, code) : secondTarget;
  return fs::weakly_canonical(firstName, code).lexically_normal() ==
         fs::weakly_canonical(secondName, code).lexically_normal();
}
