// Listens to the library's trace lines while it lives: echoes them when asked
// (--trace) and keeps the line by which a failed pass names the activities of
// an endless loop.
#pragma once

#include <ostream>
#include <string>
#include <vector>

class LibraryTraceCapture {
 public:
  // The start of the line that names the activities of an endless loop.
  static constexpr const char* loopLinePrefix = "Endless loop through activities: ";

  // Installs the trace sink; every line goes to `echo` when it is not null.
  explicit LibraryTraceCapture(std::ostream* echo);
  LibraryTraceCapture(const LibraryTraceCapture&) = delete;
  LibraryTraceCapture& operator=(const LibraryTraceCapture&) = delete;
  // Removes the sink.
  ~LibraryTraceCapture();

  // The activity names of the last endless-loop line seen, in order.
  std::vector<std::string> LoopActivities() const;
  // The solve's warning followed, on lines of their own, by `explanation`
  // when it is not empty, else by the loop line; what follows alone when the
  // warning text is empty (a catalog without it).
  std::string CompleteWarning(const std::string& warning, const std::string& explanation = std::string()) const;

 private:
  void Receive(const std::string& line);

  std::ostream* _echo;
  std::string _loopLine;
};
