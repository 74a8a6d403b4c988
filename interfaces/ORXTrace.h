// Named trace channels. A trace writes its lines only when it is enabled:
// when a sink is installed (hosts and tests capture lines that way), or when
// an environment variable named after the trace is defined, in which case
// lines go to the trace's output ("STDERR" or "STDOUT").
#pragma once

#include <functional>
#include <string>

class ORXTrace {
 public:
  // Receives every line of every trace: the trace's name and the line.
  using Sink = std::function<void(const std::string& traceName, const std::string& line)>;

  ORXTrace(const char* name, const char* description, int mode, const char* output, int size);
  ORXTrace(const ORXTrace&) = delete;
  ORXTrace& operator=(const ORXTrace&) = delete;

  void TraPutLN(const char* text);
  // Writes `text` directly followed by `value` in decimal.
  void TraPutLN(const char* text, int value);

  const std::string& GetName() const { return _name; }
  const std::string& GetDescription() const { return _description; }

  // Installs the sink for all traces; an empty sink removes it.
  static void SetSink(Sink sink);

 private:
  void Write(const std::string& line);

  std::string _name;
  std::string _description;
  std::string _output;
};
