#include "PendingFiles.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include <unistd.h>

namespace {

// A run writes a few outputs; each holds one pending file at a time.
constexpr int pendingCapacity = 16;

// One pending path, read by the signal handler: the flag says that the path
// beside it is whole.
struct PendingPlace {
  std::atomic<bool> used{false};
  char path[PATH_MAX] = {};
};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler reads the flags");

PendingPlace pendingPlaces[pendingCapacity];

constexpr int terminatingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE};

sigset_t TerminatingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : terminatingSignals) sigaddset(&set, signal);
  return set;
}

// Removes the pending files and raises the signal again, which now takes its
// default action (the handler was reset on entry) once the handler returns.
extern "C" void RemovePendingFilesAndRaise(int signal) {
  const int savedError = errno;
  for (PendingPlace& place : pendingPlaces) {
    if (place.used.load(std::memory_order_acquire)) ::unlink(place.path);
  }
  ::raise(signal);
  errno = savedError;
}

}  // namespace

void RemovePendingFilesOnSignals() {
  for (const int signal : terminatingSignals) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RemovePendingFilesAndRaise;
    action.sa_flags = SA_RESETHAND;
    action.sa_mask = TerminatingSignalSet();
    ::sigaction(signal, &action, nullptr);
  }
  ::signal(SIGXFSZ, SIG_IGN);
}

TerminatingSignalsHeld::TerminatingSignalsHeld() {
  const sigset_t set = TerminatingSignalSet();
  ::pthread_sigmask(SIG_BLOCK, &set, &_previous);
}

TerminatingSignalsHeld::~TerminatingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &_previous, nullptr); }

int NotePendingFile(const std::string& path) {
  if (path.size() >= PATH_MAX) {
    errno = ENAMETOOLONG;
    return -1;
  }
  for (int index = 0; index < pendingCapacity; ++index) {
    PendingPlace& place = pendingPlaces[index];
    if (place.used.load(std::memory_order_relaxed)) continue;
    std::memcpy(place.path, path.c_str(), path.size() + 1);
    place.used.store(true, std::memory_order_release);
    return index;
  }
  errno = EMFILE;
  return -1;
}

void ForgetPendingFile(int place) {
  if (place >= 0 && place < pendingCapacity) pendingPlaces[place].used.store(false, std::memory_order_release);
}
