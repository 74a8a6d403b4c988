// Sets or unsets an environment variable for the life of the object, then
// puts back what was there before.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

class ScopedEnvironmentVariable {
 public:
  // A null value unsets the variable.
  ScopedEnvironmentVariable(const char* name, const char* value) : _name(name) {
    if (const char* earlier = std::getenv(name)) _earlier = earlier;
    Apply(value);
  }
  ~ScopedEnvironmentVariable() { Apply(_earlier ? _earlier->c_str() : nullptr); }
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

 private:
  void Apply(const char* value) {
    if (value != nullptr) {
      setenv(_name.c_str(), value, 1);
      return;
    }
    unsetenv(_name.c_str());
  }

  std::string _name;
  std::optional<std::string> _earlier;
};
