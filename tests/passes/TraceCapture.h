// Collects the lines of the module trace "VKTSOLVERTr" while it lives.
#pragma once

#include <string>
#include <vector>

#include "ORXTrace.h"
#include "VKTTimeSolverModule.h"

class TraceCapture {
 public:
  TraceCapture() {
    VKTTimeSolverModuleLoad();
    ORXTrace::SetSink([this](const std::string& traceName, const std::string& line) {
      if (traceName == "VKTSOLVERTr") lines.push_back(line);
    });
  }
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;
  ~TraceCapture() { ORXTrace::SetSink({}); }

  // The lines that start with `prefix`.
  std::vector<std::string> LinesStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    }
    return found;
  }

  std::vector<std::string> lines;
};
