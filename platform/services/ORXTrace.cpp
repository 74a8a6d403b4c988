#include "ORXTrace.h"

#include <cstdio>
#include <utility>

#include "ORXEnvironment.h"

namespace {

// The sink shared by every trace; empty when none is installed.
ORXTrace::Sink& InstalledSink() {
  static ORXTrace::Sink sink;
  return sink;
}

std::string TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

// The mode and the size are accepted for the callers' sake; this trace keeps
// no buffer and has a single mode.
ORXTrace::ORXTrace(const char* name, const char* description, int, const char* output, int)
    : _name(TextOrEmpty(name)), _description(TextOrEmpty(description)), _output(TextOrEmpty(output)) {}

void ORXTrace::TraPutLN(const char* text) { Write(TextOrEmpty(text)); }

void ORXTrace::TraPutLN(const char* text, int value) { Write(TextOrEmpty(text) + std::to_string(value)); }

void ORXTrace::SetSink(Sink sink) { InstalledSink() = std::move(sink); }

// The environment is read at every line, so that a trace can be switched on
// while the program runs.
void ORXTrace::Write(const std::string& line) {
  if (const Sink& sink = InstalledSink()) {
    sink(_name, line);
    return;
  }
  if (ORXGetEnv(_name.c_str()) == nullptr) return;
  std::FILE* stream = _output == "STDOUT" ? stdout : stderr;
  std::fprintf(stream, "%s\n", line.c_str());
  std::fflush(stream);
}
