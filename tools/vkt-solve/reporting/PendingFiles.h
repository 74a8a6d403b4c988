// The temporary files of a run that are not yet in place. A terminating
// signal removes them before it takes its usual effect, so that an
// interrupted run leaves nothing behind.
#pragma once

#include <signal.h>

#include <string>

// Makes a hang-up, an interrupt, a quit, a termination or a broken pipe
// remove every pending file and then end the process as the signal would
// have (a signal that the process was started to ignore stays ignored). A
// file-size limit makes a write fail with EFBIG instead of ending the process.
void RemovePendingFilesOnSignals();

// Keeps the terminating signals waiting while it lives, so that a few
// steps that belong together (making a temporary file and noting it, putting
// every file in place) are not cut apart; a waiting signal arrives at its end.
class TerminatingSignalsHeld {
 public:
  TerminatingSignalsHeld();
  TerminatingSignalsHeld(const TerminatingSignalsHeld&) = delete;
  TerminatingSignalsHeld& operator=(const TerminatingSignalsHeld&) = delete;
  ~TerminatingSignalsHeld();

 private:
  sigset_t _previous;
};

// Notes `path` as pending and answers its place in the list, or -1 with
// errno set when the list is full (EMFILE) or the path too long (ENAMETOOLONG).
int NotePendingFile(const std::string& path);

// Forgets the pending file at `place` (from NotePendingFile), once it is in
// place or removed.
void ForgetPendingFile(int place);
