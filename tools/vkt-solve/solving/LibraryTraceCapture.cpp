/*
 * Receives each trace line through a sink, echoes it if asked and remembers the latest
 * endless-loop line, from which the names and the completed warning are later drawn.
 */
#include "LibraryTraceCapture.h"

#include "ORXTrace.h"

LibraryTraceCapture::LibraryTraceCapture(std::ostream* echo) : _echo(echo) {
  // The sink holds `this`, so the object must not move and the destructor must replace the sink.
  ORXTrace::SetSink([this](const std::string&, const std::string& line) { Receive(line); });
}

LibraryTraceCapture::~LibraryTraceCapture() { ORXTrace::SetSink(ORXTrace::Sink()); }

// Echoes a line and keeps it when it names an endless loop.
void LibraryTraceCapture::Receive(const std::string& line) {
  if (_echo != nullptr) *_echo << line << '\n';
  if (line.rfind(loopLinePrefix, 0) == 0) _loopLine = line;
}

// Splits the names at " -> ", the separator the line uses.
std::vector<std::string> LibraryTraceCapture::LoopActivities() const {
  std::vector<std::string> names;
  if (_loopLine.empty()) return names;
  const std::string separator = " -> ";
  std::size_t begin = std::string(loopLinePrefix).size();
  for (;;) {
    const std::size_t end = _loopLine.find(separator, begin);
    // The last name has no separator after it and runs to the end of the line.
    names.push_back(_loopLine.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    if (end == std::string::npos) return names;
    begin = end + separator.size();
  }
}

std::string LibraryTraceCapture::CompleteWarning(const std::string& warning, const std::string& explanation) const {
  // An explanation replaces the loop line; the two are not joined.
  const std::string& added = explanation.empty() ? _loopLine : explanation;
  if (added.empty()) return warning;
  if (warning.empty()) return added;
  return warning + "\n" + added;
}
