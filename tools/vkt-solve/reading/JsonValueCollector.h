// Builds JSON values from a reader's events, for the few fields of a model
// that are read as whole values rather than streamed (the plan's time
// settings): each top-level field is begun by name, then fed its events.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

class JsonValueCollector {
 public:
  // The next value is the field `name` of the collected object.
  void BeginField(std::string_view name) {
    _key = name;
    _open.clear();
  }
  // The next value belongs to the key `name` of the innermost open object.
  void Key(std::string_view name) { _key = name; }
  void Value(nlohmann::json value) { Place(std::move(value)); }
  // Opens an object or an array, which takes the values until Close.
  void Open(bool array) { _open.push_back(&Place(array ? nlohmann::json::array() : nlohmann::json::object())); }
  void Close() {
    if (!_open.empty()) _open.pop_back();
  }

  bool Empty() const { return _fields.empty(); }
  const nlohmann::json& Fields() const { return _fields; }

 private:
  nlohmann::json& Place(nlohmann::json value) {
    nlohmann::json& into = _open.empty() ? _fields : *_open.back();
    if (into.is_array()) {
      into.push_back(std::move(value));
      return into.back();
    }
    return into[_key] = std::move(value);
  }

  nlohmann::json _fields = nlohmann::json::object();
  // The containers open below the field being read; a container's values
  // are only added to the innermost one, so the pointers stay valid.
  std::vector<nlohmann::json*> _open;
  std::string _key;
};
